#include "Data/SafeJson.h"

#include "engine/core/Utf8.h"

#include <cfloat>
#include <climits>
#include <exception>
#include <stdexcept>

namespace SafeJson {
namespace {

/// Longest parser message kept; the library copies the rest of the offending line into it.
constexpr std::size_t kMaxErrorBytes = 120;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Deepest nesting of '[' and '{' outside strings. Agrees with the parser on every prefix the
/// parser accepts, so the parser never recurses deeper than this.
int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i; // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

/// Cuts a message to kMaxErrorBytes without splitting a UTF-8 sequence.
std::string shortened(std::string message) {
    if (message.size() <= kMaxErrorBytes) return message;
    message.resize(engine::utf8::boundaryAtOrBefore(message, kMaxErrorBytes));
    return message + "...";
}

} // namespace

bool parse(std::string_view text, picojson::value& out, std::string& error) {
    out = picojson::value();
    error.clear();
    if (text.size() > kMaxTextBytes) {
        error = "text is larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return false;
    }
    if (nestingDepth(text) > kMaxDepth) {
        error = "nesting is deeper than " + std::to_string(kMaxDepth);
        return false;
    }
    picojson::value parsed;
    const char* const first = text.data();
    const char* const last = first + text.size();
    const char* end = first;
    try {
        end = picojson::parse(parsed, first, last, &error);
    } catch (const std::overflow_error&) {
        error = "number out of range";
        return false;
    } catch (const std::exception& e) {
        error = std::string("parser failed: ") + e.what();
        return false;
    } catch (...) {
        error = "parser failed";
        return false;
    }
    if (!error.empty()) {
        error = shortened(error);
        return false;
    }
    for (const char* p = end; p != last; ++p) {
        if (!isSpace(*p)) {
            error = "text after the value at byte " + std::to_string(p - first);
            return false;
        }
    }
    out = std::move(parsed);
    return true;
}

const picojson::value* findMember(const picojson::object& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

bool toInt(const picojson::value& value, int& out) {
    if (!value.is<double>()) return false;
    const double number = value.get<double>();
    // Truncation towards zero brings every number strictly inside these bounds into int range.
    if (!(number > double(INT_MIN) - 1.0 && number < double(INT_MAX) + 1.0)) return false;
    out = static_cast<int>(number);
    return true;
}

bool toFloat(const picojson::value& value, float& out) {
    if (!value.is<double>()) return false;
    const double number = value.get<double>();
    if (!(number >= -double(FLT_MAX) && number <= double(FLT_MAX))) return false;
    out = static_cast<float>(number);
    return true;
}

} // namespace SafeJson
