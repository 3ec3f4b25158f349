/*
 * Builds runner scripts as lists of JSON lines, one command each, to be joined in playing order.
 */
#include "PlayScript.h"

namespace e2e {

std::vector<std::string> openFirstQuestion(int stageRow) {
    // Rows are 160 units apart, the first centred 866 units up.
    const std::string row = std::to_string(866 - 160 * (stageRow - 1));
    // Stage row 3 is tapped at 866 - 160 * 2 = 546. The second tap stays at 866, the top row of
    // the next list, whichever stage was chosen.
    return {
        R"({"wait": 2})",   R"({"press": "image/top/btn_start.png"})",
        R"({"wait": 1})",   R"({"tap": [320, )" + row + "]}",
        R"({"wait": 1})",   R"({"tap": [320, 866]})",
        R"({"wait": 1.5})", R"({"press": "image/play/alpha_bg.png"})",
        R"({"wait": 0.3})",
    };
}

std::vector<std::string> answerCorrectly(const AssetQuestion& question) {
    return {
        R"({"press": "image/play/btn_hint_close_off.png"})",
        R"({"wait": 0.3})",
        R"({"tap_in": "image/illust/)" + question.illust + R"(", "at": [)" +
            std::to_string(question.centre.first) + ", " + std::to_string(question.centre.second) +
            "]}",
        R"({"press": "image/play/btn_answer_off.png"})",
        R"({"wait": 1})",
    };
}

} // namespace e2e
