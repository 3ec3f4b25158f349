// Commands: the subcommands of velvane-catalogue, run on an argument list so that tests can
// drive them without a process.
//
//     velvane-catalogue check [--assets DIR] [--json] FILE
//     velvane-catalogue sheet [--assets DIR] FILE OUT.png
//     velvane-catalogue wrap  [--assets DIR] [--version V] [--review] FILE OUT.json
//
// DIR is the asset folder the catalogue's images are looked up in; without it, the folder
// above the catalogue's own (a catalogue lives in <assets>/data/).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace catalogue {

/// Exit codes: 0 done (check: no problem), 1 the catalogue has problems (one line each on
/// `out`), 2 wrong arguments or a file that cannot be written (a message on `err`).
int runCatalogueTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace catalogue
