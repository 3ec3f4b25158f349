// Problem: one thing wrong with a catalogue, where it is and what it is. Stages and questions
// are counted by their place in the catalogue as the game loaded it (1 is the first).
#pragma once

#include <string>
#include <vector>

namespace catalogue {

struct Problem {
    int stage = 0;    ///< place of the stage; 0 when the problem is the whole catalogue's
    int question = 0; ///< place of the question in its stage; 0 when it is the stage's
    std::string what;

    bool operator==(const Problem&) const = default;
};

using Problems = std::vector<Problem>;

} // namespace catalogue
