// Fuzzes the runner's script reader with arbitrary text. Checks: nothing crashes, a refused
// script names its line, and every accepted command is within the limits the player relies on.
#include "FuzzSupport.h"
#include "host/script/Script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length travels with the view, so null bytes in the input reach the parser as ordinary
    // characters and no terminator is needed.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<host::ScriptCommand> commands;
    std::string error;
    const bool ok = host::parseScript(text, commands, error);
    fuzz::check(ok == error.empty(), "an error without a refusal, or a refusal without one");
    if (!ok) fuzz::check(error.rfind("script line ", 0) == 0, "a refusal that names no line");
    // Starting at 0 with a strict comparison also demands that lines count from 1 and that no two
    // commands share one. The loop runs after a refusal too, so whatever is left in the vector
    // must keep the same limits.
    int previousLine = 0;
    for (const host::ScriptCommand& command : commands) {
        fuzz::check(command.line > previousLine, "commands out of line order");
        previousLine = command.line;
        fuzz::check(command.frames >= 0 && command.frames <= host::kMaxScriptFrames,
                    "\"frames\" out of range");
        // Waits share the frame cap at 60 frames a second. A NaN fails the first comparison, so it
        // cannot slip through.
        fuzz::check(command.seconds >= 0 && command.seconds * 60 <= host::kMaxScriptFrames,
                    "\"wait\" out of range");
        fuzz::check(command.steps >= 1 && command.steps <= 10000, "\"steps\" out of range");
        fuzz::check(std::isfinite(command.from.x) && std::isfinite(command.from.y) &&
                        std::isfinite(command.to.x) && std::isfinite(command.to.y),
                    "a point that is not finite");
        if (command.kind == host::ScriptCommand::Kind::Shot) {
            fuzz::check(!command.text.empty() && command.text.find('/') == std::string::npos &&
                            command.text[0] != '.',
                        "a shot name that leaves the shots folder");
            // Unsigned, so that UTF-8 bytes pass: 0xE3 is 227 here but would be -29 as a signed
            // char and fail.
            for (const unsigned char c : command.text)
                fuzz::check(c >= 0x20 && c != 0x7F, "a shot name with a control character");
        }
        // The result is dropped; the call only puts the formatting of each command under the
        // fuzzer.
        host::describe(command);
    }
    return 0;
}
