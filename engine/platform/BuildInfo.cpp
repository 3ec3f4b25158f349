/*
 * Builds the version text, leaving out the commit part when the commit setting is an empty string.
 */
#include "engine/platform/BuildInfo.h"

#include "BuildCommit.h"
#include "BuildSettings.h"

namespace engine {

std::string versionLine(const std::string& program) {
    std::string line = program + " " + settings::kVersion;
    if (*settings::kCommit) line += std::string(" (commit ") + settings::kCommit + ")";
    return line;
}

} // namespace engine
