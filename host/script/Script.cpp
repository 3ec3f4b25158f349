/*
 * Turns script text into ScriptCommand values, checking everything that can be checked without a
 * running game. loadScript fetches the text and hands it to parseScript, which cuts it into lines,
 * parses each as JSON and lets parseCommand pick the command and fill in its fields. The first bad
 * line stops the parse, and its reason travels up through the why strings to gain a line number.
 * describe goes the other way, from a command back to short text for messages.
 */
#include "host/script/Script.h"

#include "Data/SafeJson.h"
#include "engine/platform/Files.h"

#include <cmath>
#include <optional>
#include <set>

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

const char* const kHostAnswers[] = {"adstirSuccess", "adstirFailed", "confirmPositive",
                                    "confirmNegative"};

// Accepts exactly two numbers. The point is built in locals first, so out keeps its old value when
// either number is refused.
bool readPoint(const picojson::value& value, engine::Vec2& out) {
    if (!value.is<picojson::array>()) return false;
    const auto& items = value.get<picojson::array>();
    float x = 0, y = 0;
    if (items.size() != 2 || !SafeJson::toFloat(items[0], x) || !SafeJson::toFloat(items[1], y))
        return false;
    out = {x, y};
    return true;
}

/// True when `text` holds a byte below U+0020 or U+007F (DEL).
bool hasControlCharacter(const std::string& text) {
    // The loop variable is unsigned because a plain char may be signed: the bytes of multi-byte
    // UTF-8 would then be negative, pass the test below 0x20 and get names such as Japanese ones
    // refused.
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// An empty string counts as missing. The shot check relies on this, since it looks at the first
// character of the text right after this call succeeds.
bool readString(const picojson::value& value, std::string& out) {
    if (!value.is<std::string>() || value.get<std::string>().empty()) return false;
    out = value.get<std::string>();
    return true;
}

/// Parses one command object; false with `why` set.
bool parseCommand(const picojson::object& object, ScriptCommand& c, std::string& why) {
    static const std::set<std::string> kNames = {"press",      "tap",       "drag", "tap_in",
                                                 "wait",       "frames",    "host", "shot",
                                                 "background", "foreground"};
    std::string name;
    // This pass finds the one key that names a command and ignores the others, because "steps" and
    // "at" are not commands themselves. The object is a sorted map, so for a line with both "tap"
    // and "press" the message names "press" first, whatever the order in the script.
    for (const auto& [key, value] : object) {
        (void)value;
        if (!kNames.count(key)) continue;
        if (!name.empty()) {
            why = "one command a line (found \"" + name + "\" and \"" + key + "\")";
            return false;
        }
        name = key;
    }
    if (name.empty()) {
        why = object.empty() ? "empty object" : "unknown command \"" + object.begin()->first + "\"";
        return false;
    }
    // Second pass: now that the command is known, every key must belong to it. {"tap": [1, 2],
    // "steps": 3} gets through the first pass and is refused here, so a misplaced option is
    // reported instead of being silently ignored.
    const std::set<std::string> allowed = name == "drag" ? std::set<std::string>{"drag", "steps"}
                                          : name == "tap_in" ? std::set<std::string>{"tap_in", "at"}
                                                             : std::set<std::string>{name};
    for (const auto& entry : object) {
        if (!allowed.count(entry.first)) {
            why = "\"" + name + "\" does not take \"" + entry.first + "\"";
            return false;
        }
    }
    const picojson::value& v = object.at(name);
    if (name == "press") {
        c.kind = Kind::Press;
        // The comma expression stores the message in why and then returns false; the same form is
        // used for the refusals below.
        if (!readString(v, c.text)) return why = "\"press\" needs an image path", false;
    } else if (name == "tap") {
        c.kind = Kind::Tap;
        if (!readPoint(v, c.from)) return why = "\"tap\" needs [x, y]", false;
    } else if (name == "drag") {
        c.kind = Kind::Drag;
        const bool ok = v.is<picojson::array>() && v.get<picojson::array>().size() == 2 &&
                        readPoint(v.get<picojson::array>()[0], c.from) &&
                        readPoint(v.get<picojson::array>()[1], c.to);
        if (!ok) return why = "\"drag\" needs [[x0, y0], [x1, y1]]", false;
        // "steps" may be left out, and the command then keeps its default of 10. The lower limit
        // of 1 matters to the player, which divides by this number.
        if (const picojson::value* steps = SafeJson::findMember(object, "steps")) {
            if (!SafeJson::toInt(*steps, c.steps) || c.steps < 1 || c.steps > 10000)
                return why = "\"steps\" must be a whole number from 1 to 10000", false;
        }
    } else if (name == "tap_in") {
        c.kind = Kind::TapIn;
        if (!readString(v, c.text)) return why = "\"tap_in\" needs an image path", false;
        const picojson::value* at = SafeJson::findMember(object, "at");
        if (!at || !readPoint(*at, c.from)) return why = "\"tap_in\" needs \"at\": [x, y]", false;
    } else if (name == "wait") {
        c.kind = Kind::Wait;
        // The limit is counted at 60 frames a second: 3600 s gives 216000 frames, which just
        // passes. A negative wait is refused too.
        const bool ok =
            SafeJson::toFloat(v, c.seconds) && c.seconds >= 0 && c.seconds * 60 <= kMaxScriptFrames;
        if (!ok) return why = "\"wait\" needs seconds from 0 to 3600", false;
    } else if (name == "frames") {
        c.kind = Kind::Frames;
        // Anything that is not a number becomes -1, so the range test below refuses it with the
        // same message. The range is tested before the cast to int, which keeps the cast within
        // what an int can hold, and the floor comparison turns away values such as 1.5.
        double raw = v.is<double>() ? v.get<double>() : -1;
        if (raw < 0 || raw > kMaxScriptFrames || raw != std::floor(raw))
            return why = "\"frames\" needs a whole number from 0 to 216000", false;
        c.frames = static_cast<int>(raw);
    } else if (name == "host") {
        c.kind = Kind::Host;
        bool known = false;
        if (v.is<std::string>())
            for (const char* answer : kHostAnswers)
                known = known || v.get<std::string>() == answer;
        if (!known)
            return why = "\"host\" needs adstirSuccess, adstirFailed, confirmPositive or "
                         "confirmNegative",
                   false;
        c.text = v.get<std::string>();
    } else if (name == "shot") {
        c.kind = Kind::Shot;
        // The name becomes a file name inside the shots folder: no folders, no hidden files, no
        // control characters (a NUL would cut the name short, "\n" would split a listing).
        const bool ok = readString(v, c.text) && c.text.find('/') == std::string::npos &&
                        c.text.find('\\') == std::string::npos && c.text[0] != '.' &&
                        !hasControlCharacter(c.text);
        if (!ok) return why = "\"shot\" needs a plain file name", false;
    } else {
        // Only "background" and "foreground" can reach this branch, since name was matched against
        // kNames. The value must be true: {"background": false} is an error and not another way to
        // write "foreground".
        c.kind = name == "background" ? Kind::Background : Kind::Foreground;
        if (!v.is<bool>() || !v.get<bool>()) return why = "\"" + name + "\" takes true", false;
    }
    return true;
}

} // namespace

bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    int lineNumber = 0;
    std::size_t start = 0;
    // Each turn takes one line and moves start past its newline. After a last line without a
    // newline, start is size + 1 and the loop ends; after a final newline, start equals size and
    // one empty line is seen, which leaves through the break. Empty text therefore gives no
    // commands and counts as success.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // "\r" is among the blanks, so an empty line in a file with Windows line ends is skipped
        // as well. Skipped lines still count, which keeps the reported numbers equal to those an
        // editor shows.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        picojson::value value;
        std::string why;
        // A fresh command for each line, so that no field set by one line, such as steps, carries
        // over to the next.
        ScriptCommand command;
        command.line = lineNumber;
        if (!SafeJson::parse(line, value, why)) {
            why = "not JSON (" + why + ")";
        } else if (!value.is<picojson::object>()) {
            why = "not a JSON object";
        } else if (parseCommand(value.get<picojson::object>(), command, why)) {
            // Only a good command leaves by this continue; the three kinds of refusal fall through
            // to the shared error below, each with why set.
            out.push_back(command);
            continue;
        }
        error = "script line " + std::to_string(lineNumber) + ": " + why;
        return false;
    }
    return true;
}

std::string describe(const ScriptCommand& c) {
    auto point = [](engine::Vec2 p) {
        char text[64];
        // %g writes at most six significant digits and drops trailing zeros, so 320.0 shows as
        // 320. Two such numbers fit the buffer with room to spare.
        std::snprintf(text, sizeof text, "[%g, %g]", p.x, p.y);
        return std::string(text);
    };
    switch (c.kind) {
    case Kind::Press:
        return "press " + c.text;
    case Kind::Tap:
        return "tap " + point(c.from);
    case Kind::Drag:
        return "drag " + point(c.from) + " to " + point(c.to);
    case Kind::TapIn:
        return "tap_in " + c.text + " at " + point(c.from);
    case Kind::Wait:
        return "wait " + std::to_string(c.seconds) + " s";
    case Kind::Frames:
        return "frames " + std::to_string(c.frames);
    case Kind::Host:
        return "host " + c.text;
    case Kind::Shot:
        return "shot " + c.text;
    case Kind::Background:
        return "background";
    case Kind::Foreground:
        return "foreground";
    }
    return "command";
}

bool loadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error) {
    const std::optional<std::string> text =
        engine::Files::getInstance().getContents(path, kMaxScriptBytes);
    if (!text) {
        error = "cannot read the script (missing, unreadable or over 4 MiB)";
        return false;
    }
    return parseScript(*text, out, error);
}

} // namespace host
