// The texts of the play screen that go to the host: analytics screen names, share messages and
// confirmation questions. Every share message ends with the app's store link.
#pragma once

#include <string>

namespace play_text {

/// printf-style formatting into a string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

/// Analytics screen names; screenName() fills them with the stage id and the question id.
inline constexpr const char* kStageScreen = "ステージ%d-%d";
inline constexpr const char* kClearScreen = "正解%d-%d";
inline constexpr const char* kMissScreen = "不正解%d-%d";
inline constexpr const char* kSeeAnswerScreen = "答えを見る%d-%d";
inline constexpr const char* kBonusHintScreen = "ボーナスヒント%d-%d";
inline constexpr const char* kReviewHintScreen = "レビューヒント%d-%d";
std::string screenName(const char* pattern, int stage, int section);

/// Shared after a correct answer, from the explanation popup.
std::string clearShare(const std::string& stageName, const std::string& sectionName);
/// Shared to unlock the answer from the retry popup.
std::string helpShare(const std::string& stageName, const std::string& sectionName);
/// Shared from the settings popup.
std::string configShare();

/// Confirmation questions and the two button labels.
extern const char* const kVideoHintQuestion;
extern const char* const kReviewHintQuestion;
extern const char* const kSeeAnswerQuestion;
extern const char* const kYes;
extern const char* const kNo;

} // namespace play_text
