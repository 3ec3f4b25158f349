/*
 * Turns the runner's arguments into a RunnerOptions and holds the help text. parseRunnerOptions
 * first resets the result and fills in the default data folder, then walks the arguments once from
 * left to right: plain switches are set at once, while other options must be in a table of names,
 * take the next argument as their value and pass a check for their kind. The first fault ends the
 * walk with a message, and a repeated option keeps its last value. Nothing here acts on the
 * options, not even on --help.
 */
#include "host/desktop/RunnerOptions.h"

#include "engine/platform/Files.h"

#include <charconv>
#include <cstdlib>

namespace host {

namespace {

// Accepts `text` only if the whole of it is one number that fits T. from_chars skips no spaces and
// takes a minus sign only for signed types, so "-1" fails as a seed. It stops at the first foreign
// character: "12ab" leaves 12 in `out` yet returns false because ptr is short of the end, so
// callers parse into a local and copy it on success.
template <class T> bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseFrame(const std::string& text, engine::Size& out) {
    const std::size_t x = text.find('x');
    int w = 0, h = 0;
    // For "640x1136" x is 3, giving 640 and 1136. Only the first 'x' splits, so "640x480x2" fails
    // on "480x2", and "640x" fails on its empty height.
    if (x == std::string::npos || !parseNumber(text.substr(0, x), w) ||
        !parseNumber(text.substr(x + 1), h))
        return false;
    // Beyond 8K a frame is a typing error, and its pixels would not fit in memory anyway.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    out = engine::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

} // namespace

// The option names, the 1-3600 range and the script's command names are written out by hand here,
// so a change to parseRunnerOptions or to the script parser needs the same change in this text.
std::string runnerUsage() {
    return "usage: velvane [options]\n"
           "  --headless            render offscreen, a fixed 1/60 s step as fast as it can\n"
           "                        (a frame waits while a request is in flight)\n"
           "  --realtime            headless frames keep real time, 1/60 s each (for servers\n"
           "                        that take real seconds)\n"
           "  --frame WxH           window or surface size in pixels (headless: 640x1136)\n"
           "  --data-dir DIR        the player's store (default $XDG_DATA_HOME/velvane,\n"
           "                        else ~/.local/share/velvane)\n"
           "  --assets DIR          the asset folder (default: found from the program's own\n"
           "                        folder, ../share/velvane installed, else the build tree's)\n"
           "  --app-info-base URL   server and folder in front of app_master/<id>.json\n"
           "                        (default: the build setting; empty: no server)\n"
           "  --script FILE         JSON Lines of commands to play (press, tap, drag, tap_in,\n"
           "                        wait, frames, host, shot, background, foreground)\n"
           "  --trace FILE          JSON Lines of every host call, audio call, log line and\n"
           "                        store write\n"
           "  --shots DIR           where the script's shots are written (PNG)\n"
           "  --seed N              seed of the game's random numbers\n"
           "  --frames N            frames of a headless run without a script; else a cap\n"
           "  --ca-file FILE        trust this certificate authority (PEM) for the app info\n"
           "  --http-read-timeout S abandon a download after S seconds without data (1-3600,\n"
           "                        default 60)\n"
           "  --http-transfer-timeout S\n"
           "                        abandon a download S seconds after connecting, however\n"
           "                        it trickles (1-3600, default 60)\n"
           "  --version             the version (and the commit it was built from)\n"
           "  --help                this text\n"
           "In a window, F11 or Alt+Enter switches between full screen and a window.\n";
}

// `args` must not include the program's name, which would be refused as an unknown option. On
// failure `out` keeps whatever was set before the bad argument, so use it only after true.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& out,
                        std::string& error,
                        const std::function<const char*(const char*)>& environment) {
    out = RunnerOptions();
    // Set before the loop so that --data-dir can replace it.
    out.dataDir = engine::Files::defaultWritablePath(environment);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--headless") {
            out.headless = true;
            continue;
        }
        if (flag == "--realtime") {
            out.realtime = true;
            continue;
        }
        // Parsing goes on after --help and --version, so a later bad option still fails the call.
        if (flag == "--help" || flag == "-h") {
            out.help = true;
            continue;
        }
        if (flag == "--version") {
            out.version = true;
            continue;
        }
        // Each name here needs a branch below: one without would take a non-empty value, pass as
        // valid and change nothing.
        static const char* const kWithValue[] = {"--frame",
                                                 "--data-dir",
                                                 "--assets",
                                                 "--app-info-base",
                                                 "--script",
                                                 "--trace",
                                                 "--shots",
                                                 "--seed",
                                                 "--frames",
                                                 "--ca-file",
                                                 "--http-read-timeout",
                                                 "--http-transfer-timeout"};
        bool known = false;
        for (const char* name : kWithValue)
            known = known || flag == name;
        if (!known) {
            error = "unknown option " + flag + " (see --help)";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        // Moves i onto the value so that the loop does not read it as an option; whatever follows
        // the flag is taken, even text starting with dashes.
        const std::string& value = args[++i];
        bool ok = true;
        if (flag == "--frame") {
            engine::Size size;
            ok = parseFrame(value, size);
            if (ok) out.frame = size;
        } else if (flag == "--seed") {
            std::uint64_t seed = 0;
            ok = parseNumber(value, seed);
            if (ok) out.seed = seed;
        } else if (flag == "--frames") {
            unsigned long frames = 0;
            ok = parseNumber(value, frames);
            if (ok) out.frames = frames;
        } else if (flag == "--http-read-timeout") {
            int seconds = 0;
            ok = parseNumber(value, seconds) && seconds >= 1 && seconds <= 3600;
            if (ok) out.httpReadTimeout = seconds;
        } else if (flag == "--http-transfer-timeout") {
            int seconds = 0;
            ok = parseNumber(value, seconds) && seconds >= 1 && seconds <= 3600;
            if (ok) out.httpTransferTimeout = seconds;
        } else if (flag == "--app-info-base") {
            // Tested before the empty check because an empty value has a meaning here: it sets
            // appInfoBase to "", which differs from leaving it unset.
            out.appInfoBase = value;
        } else if (value.empty()) {
            // Stands in front of the path options, so none of them can be set to an empty string.
            ok = false;
        } else if (flag == "--data-dir") {
            out.dataDir = value;
        } else if (flag == "--assets") {
            out.assets = value;
        } else if (flag == "--script") {
            out.script = value;
        } else if (flag == "--trace") {
            out.trace = value;
        } else if (flag == "--shots") {
            out.shots = value;
        } else if (flag == "--ca-file") {
            out.caFile = value;
        }
        if (!ok) {
            error = "bad value for " + flag + ": \"" + value + "\"";
            return false;
        }
    }
    return true;
}

} // namespace host
