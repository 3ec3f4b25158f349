// Log: the debug log. Lines go to the platform's console (stderr on a desktop, the browser's
// console, a phone's system log) and to every registered sink (tests and the runner's trace
// read them). Never pass a secret to the log.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    /// printf-style line.
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void line(const std::string& text);
    /// Adds a sink; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    /// Turns the copy to the platform's console on or off (on by default).
    static void setStderr(bool enabled);
};

/// Captures log lines while alive (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;

private:
    int id_;
    std::vector<std::string> lines_;
};

} // namespace engine
