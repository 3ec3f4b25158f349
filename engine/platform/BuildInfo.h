// BuildInfo: what a program says about the build it comes from (--version).
#pragma once

#include <string>

namespace engine {

/// "PROGRAM VERSION" and, when the build knew its commit, " (commit HASH)"; one line, no
/// newline. The version is the project's; the commit is git's short hash.
std::string versionLine(const std::string& program);

} // namespace engine
