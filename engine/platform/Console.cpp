#include "engine/platform/Console.h"

#include <cstdio>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#elif defined(__ANDROID__)
#include <android/log.h>
#endif

namespace engine {

void writeConsoleLine(const std::string& line) {
#if defined(__EMSCRIPTEN__)
    // console.log keeps the line whole; stderr would go through a buffer split at newlines.
    EM_ASM({ console.log(UTF8ToString($0)); }, line.c_str());
#elif defined(__ANDROID__)
    __android_log_write(ANDROID_LOG_INFO, "velvane", line.c_str());
#else
    std::string out = line;
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
#endif
}

} // namespace engine
