// velvane-catalogue: checks a stage catalogue with the game's own parser and rules, draws a
// contact sheet of its questions, and wraps it into the app-info document that ships it.
#include "Commands.h"

#include "engine/platform/Log.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The game's own log lines (every loaded answer among them) are not the tool's output.
    engine::Log::setStderr(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return catalogue::runCatalogueTool(args, std::cout, std::cerr);
}
