// Trace: the runner's record of what happened, one JSON object a line, in order:
//   {"frame": 12, "call": "host.sendScreen", "args": ["トップ"]}
//   {"frame": 40, "call": "audio.playEffect", "args": ["tap.mp3", 1.0, 0.0, 1.0]}
//   {"frame": 3, "call": "log", "args": ["request failed"]}
//   {"frame": 90, "call": "store.set", "args": ["StageStatus1-2", 1, true]}
// (a store write once committed: key, value, and whether it reached the file; "store.remove"
// has no value)
// Each line is flushed as it is written, so a killed run keeps everything before the kill.
#pragma once

#include "engine/platform/HostBridge.h"
#include "engine/platform/KeyValueStore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace host {

/// Values a trace line carries (the host bridge's argument kinds).
using TraceValue = engine::HostArg;

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Starts writing to `path` (replacing the file); false when it cannot be opened.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void write(unsigned long frame, const std::string& call, const std::vector<TraceValue>& args);

    /// One trace line without the newline (exposed for tests).
    static std::string format(unsigned long frame, const std::string& call,
                              const std::vector<TraceValue>& args);
    /// The frame a line written now belongs to: the live director's, 0 before there is one.
    static unsigned long currentFrame();

private:
    std::FILE* file_ = nullptr;
};

/// A committed store write as a trace line's call and arguments: "store.set" with the key and
/// the value, or "store.remove" with the key. The host adds whether the write is kept.
struct TracedStoreWrite {
    std::string call;
    std::vector<TraceValue> args;
};
TracedStoreWrite traceStoreWrite(const engine::KeyValueStore::Write& write);

/// `text` as a JSON string literal: quotes, backslashes and control characters escaped, other
/// UTF-8 kept as it is; bytes that are not UTF-8 become U+FFFD.
std::string jsonString(const std::string& text);
/// A number as JSON; a float always shows a decimal point ("20.0"); NaN and infinities,
/// which JSON lacks, become null.
std::string jsonNumber(double value, bool isInteger);

} // namespace host
