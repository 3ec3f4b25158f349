// ProblemReport: the problems of one catalogue file as text lines for people
// ("FILE: stage S question Q: what is wrong") and as one JSON document for other tools.
#pragma once

#include "Problem.h"

#include <string>

namespace catalogue {

/// "FILE: stage S question Q: what", "FILE: stage S: what" or "FILE: what".
std::string formatLine(const std::string& file, const Problem& problem);

/// One line per problem, each ending in a newline; empty when there are none.
std::string formatLines(const std::string& file, const Problems& problems);

/// {"file": FILE, "ok": bool, "problems": [{"stage": S|null, "question": Q|null,
/// "message": what, "line": the text line}]}, followed by a newline.
std::string formatJson(const std::string& file, const Problems& problems);

} // namespace catalogue
