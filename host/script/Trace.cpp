/*
 * Builds trace lines as JSON by hand and appends them to a file. write passes its arguments to
 * format, which uses jsonString for text and jsonNumber for floating-point values, so the text of
 * a line can be made without an open file. traceStoreWrite only prepares a call name and
 * arguments; it writes nothing itself.
 */
#include "host/script/Trace.h"

#include "engine/core/Director.h"
#include "engine/core/Utf8.h"

#include <cmath>
#include <type_traits>

namespace host {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, so that bytes from 0x80 up compare as such and are not taken for negative
        // control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed sequences as they are, each malformed byte as U+FFFD.
            const engine::utf8::Decoded d = engine::utf8::decodeAt(text, i);
            if (d.malformed)
                engine::utf8::encode(engine::utf8::kReplacement, out);
            else
                out.append(text, i, d.length);
            i += d.length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    return out + "\"";
}

std::string jsonNumber(double value, bool isInteger) {
    if (!std::isfinite(value)) return "null";
    char text[40];
    // Nine significant digits are enough to tell any two floats apart, so 0.1f appears as
    // 0.100000001. A whole value such as 20 prints as "20" and gains ".0" below, while 1e+20
    // already holds an "e" and is left alone.
    std::snprintf(text, sizeof text, isInteger ? "%.0f" : "%.9g", value);
    std::string out = text;
    if (!isInteger && out.find_first_of(".eE") == std::string::npos) out += ".0";
    return out;
}

std::string Trace::format(unsigned long frame, const std::string& call,
                          const std::vector<TraceValue>& args) {
    std::string line = "{\"frame\": " + std::to_string(frame) + ", \"call\": " + jsonString(call) +
                       ", \"args\": [";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) line += ", ";
        // The type held by the variant picks the JSON form at compile time. Whatever is not a
        // string, bool or int goes through jsonNumber as a float, so a reader can tell 1 from 1.0.
        line += std::visit(
            [](const auto& value) -> std::string {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return jsonString(value);
                else if constexpr (std::is_same_v<T, bool>)
                    return value ? "true" : "false";
                else if constexpr (std::is_same_v<T, int>)
                    return std::to_string(value);
                else
                    return jsonNumber(value, false);
            },
            args[i]);
    }
    return line + "]}";
}

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path) {
    // Opening again closes the earlier file first, so its handle does not leak. If the new file
    // cannot be opened, file_ is null and write does nothing.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::write(unsigned long frame, const std::string& call,
                  const std::vector<TraceValue>& args) {
    if (!file_) return;
    // The newline is joined on before writing, so a line and its end go out in one call.
    const std::string line = format(frame, call, args) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

unsigned long Trace::currentFrame() {
    engine::Director* director = engine::Director::getLiveInstance();
    return director ? director->getTotalFrames() : 0;
}

TracedStoreWrite traceStoreWrite(const engine::KeyValueStore::Write& write) {
    // Starts out as a set. If the value holds neither a number nor a string, the call becomes
    // "store.remove" and the key stays the only argument.
    TracedStoreWrite traced{"store.set", {write.key}};
    if (const auto* number = std::get_if<long long>(&write.value))
        traced.args.emplace_back(static_cast<int>(*number));
    else if (const auto* text = std::get_if<std::string>(&write.value))
        traced.args.emplace_back(*text);
    else
        traced.call = "store.remove";
    return traced;
}

} // namespace host
