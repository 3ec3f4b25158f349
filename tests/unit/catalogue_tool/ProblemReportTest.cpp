// The text line of a problem, by where it is.
#include "ProblemReport.h"

#include <gtest/gtest.h>

namespace {

// A stage or question number of 0 leaves its part out of the line, so {3, 0} gives "stage 3:" and
// {0, 0} gives only the file name.
TEST(ProblemReport, LineNamesTheFileStageAndQuestion) {
    const struct {
        catalogue::Problem problem;
        const char* line;
    } cases[] = {
        {{0, 0, "has no stages"}, "data/Stage.json: has no stages"},
        {{3, 0, "has no questions"}, "data/Stage.json: stage 3: has no questions"},
        {{3, 12, "\"hint\" is empty"}, "data/Stage.json: stage 3 question 12: \"hint\" is empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue::formatLine("data/Stage.json", c.problem), c.line);
    // An empty list gives an empty string, without even the file name.
    EXPECT_EQ(catalogue::formatLines("x", {}), "");
}

} // namespace
