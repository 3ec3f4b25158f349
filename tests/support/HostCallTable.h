// What the game and its host agree on, as the tests expect it: every method of the host's call
// table with its signature, and the four host callbacks with the custom event each raises.
// Written out here, not taken from the game, so that a changed name or signature fails.
#pragma once

#include <utility>

namespace test {

inline constexpr std::pair<const char*, const char*> kHostCallTable[] = {
    {"setupRectangle", "(I)V"},
    {"showRectangle", "(IF)V"},
    {"hideRectangle", "(I)V"},
    {"shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"openURL", "(Ljava/lang/String;)V"},
    {"showAdstir", "()V"},
    {"confirmMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"sendScreen", "(Ljava/lang/String;)V"},
    {"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"showInterstitial", "()V"},
    {"showAdSilicon", "()V"},
};

/// Host callback (a native method of the host class) -> the custom event it raises.
inline constexpr std::pair<const char*, const char*> kHostCallbackEvents[] = {
    {"adstirSuccess", "adstir_callback_sccess"},
    {"adstirFailed", "adstir_callback_failed"},
    {"confirmPositive", "confirm_positive"},
    {"confirmNegative", "confirm_negative"},
};

} // namespace test
