// QuestionKey: the store key of a per-question entry, the prefix followed by "<stage>-<question>"
// in plain decimal ("StageStatus10-3", "CheckHint2-5"; a negative id keeps its minus sign).
#pragma once

#include <string>

inline std::string questionKey(const char* prefix, int stageId, int sectionId) {
    return prefix + std::to_string(stageId) + "-" + std::to_string(sectionId);
}
