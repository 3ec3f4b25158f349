// Script: the runner's commands, one JSON object a line (JSON Lines), run in order:
//   {"press": "image/top/btn_start.png"}        tap the centre of the topmost visible,
//                                               touchable button with that normal image
//   {"tap": [x, y]}                             a tap at a design point
//   {"drag": [[x0, y0], [x1, y1]], "steps": 10} press, move in steps, release
//   {"tap_in": "image/illust/a.png", "at": [x, y]}  a tap at a point of that sprite's own
//                                               coordinates
//   {"wait": 1.5}  seconds of frames             {"frames": 120}
//   {"host": "confirmPositive"}  the host answers (closing its dialog or video first)
//   {"shot": "NAME"}  a PNG into the shots folder
//   {"background": true}   {"foreground": true}
// Blank lines are skipped. A line that is not one of these is refused with its line number.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ScriptCommand {
    enum class Kind { Press, Tap, Drag, TapIn, Wait, Frames, Host, Shot, Background, Foreground };

    Kind kind = Kind::Frames;
    int line = 0;      ///< 1-based line of the script
    std::string text;  ///< press/tap_in image, host callback, shot name
    engine::Vec2 from; ///< tap point, drag start, tap_in point
    engine::Vec2 to;   ///< drag end
    int steps = 10;    ///< drag moves
    float seconds = 0; ///< wait
    int frames = 0;    ///< frames
};

/// Most frames one command may ask for (wait or frames): an hour at 60 frames a second.
inline constexpr int kMaxScriptFrames = 60 * 60 * 60;

/// Largest script read, in bytes.
inline constexpr std::size_t kMaxScriptBytes = 4u << 20;

/// Reads the script at `path` (through Files) and parses it; false with `error` set: "cannot
/// read the script (missing, unreadable or over 4 MiB)" or the bad line's message.
bool loadScript(const std::string& path, std::vector<ScriptCommand>& out, std::string& error);

/// Parses a whole script. On a bad line returns false with `error` like
/// "script line 3: \"tap\" needs [x, y]"; `out` then holds the lines before it.
bool parseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

/// A short description of a command for messages ("press image/top/btn_start.png").
std::string describe(const ScriptCommand& command);

} // namespace host
