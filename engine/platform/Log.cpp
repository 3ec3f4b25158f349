/*
 * Formats log lines and delivers them to the console and the sinks, in the order the sinks were
 * added. print only builds the text; line delivers it under the lock, so lines from several
 * threads reach a sink one at a time. LogCapture is a sink bound to an object's lifetime.
 */
#include "engine/platform/Log.h"

#include "engine/platform/Console.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

// Worker threads may log too, so every access goes through one lock. It is recursive, and a
// sink that logs sends its line to stderr only (no endless loop through the sinks).
struct LogState {
    std::recursive_mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool toStderr = true;
};

LogState& state() {
    // Built on first use, so code running during static initialisation can already log.
    static LogState s;
    return s;
}

thread_local bool insideSink = false;

} // namespace

void Log::print(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up `args`; text that does not fit needs a second pass.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        line(format);
        return;
    }
    // `length` leaves out the terminator: 511 characters fit, 512 take the second pass.
    if (static_cast<std::size_t>(length) < sizeof small) {
        va_end(again);
        line(std::string(small, static_cast<std::size_t>(length)));
        return;
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(length));
    line(text);
}

void Log::line(const std::string& text) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.toStderr || insideSink) writeConsoleLine(text);
    if (insideSink) return;
    insideSink = true;
    // A sink may remove itself or add another: walk a copy of the ids.
    std::vector<int> ids;
    ids.reserve(s.sinks.size());
    for (const SinkEntry& entry : s.sinks)
        ids.push_back(entry.id);
    // A sink removed by an earlier one is skipped; one added meanwhile gets only later lines.
    for (int id : ids) {
        for (const SinkEntry& entry : s.sinks) {
            if (entry.id == id) {
                // Called through a copy, since a sink removing itself would destroy the function
                // while it runs. The break matters too: the call may have invalidated this loop's
                // iterators.
                Sink sink = entry.sink;
                sink(text);
                break;
            }
        }
    }
    insideSink = false;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const int id = s.nextId++;
    // An empty sink uses up an id but is not stored.
    if (sink) s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it) {
        if (it->id == id) {
            s.sinks.erase(it);
            return;
        }
    }
}

void Log::setStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.toStderr = enabled;
}

LogCapture::LogCapture()
    : id_(Log::addSink([this](const std::string& l) { lines_.push_back(l); })) {}

LogCapture::~LogCapture() {
    // This waits for the lock, so a delivery under way on another thread ends before `lines_` is
    // destroyed.
    Log::removeSink(id_);
}

bool LogCapture::contains(const std::string& text) const {
    for (const std::string& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

} // namespace engine
