// Console (engine-internal): where the platform shows a log line to its developer: stderr on
// a desktop, the browser's console in a browser, the system log on a phone.
#pragma once

#include <string>

namespace engine {

/// Writes one line (no newline at its end) to the platform's console.
void writeConsoleLine(const std::string& line);

} // namespace engine
