// NativeManager: the game's only way to reach the host activity (advertisements, sharing, the
// store page, confirmation dialogs, analytics). Each operation calls one static void method of
// the host class through engine::HostBridge and returns without waiting; a host that lacks the
// method is silently skipped.
//
// Answers that come later reach the game through the four host callbacks below, each of which
// dispatches its custom event at once on the calling thread:
//   adstirSuccess   -> "adstir_callback_sccess"    confirmPositive -> "confirm_positive"
//   adstirFailed    -> "adstir_callback_failed"    confirmNegative -> "confirm_negative"
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class NativeManager {
public:
    /// Where a rectangle advertisement is shown; passed to the host as its integer value.
    enum class RectanglePlace { Hint = 0, Trap = 1, Retry = 2, Result = 3, Config = 4 };

    /// Event names raised by the host callbacks.
    static constexpr const char* kEventAdstirSuccess = "adstir_callback_sccess";
    static constexpr const char* kEventAdstirFailed = "adstir_callback_failed";
    static constexpr const char* kEventConfirmPositive = "confirm_positive";
    static constexpr const char* kEventConfirmNegative = "confirm_negative";

    // ---- Calls to the host -------------------------------------------------------------------
    /// The host prepares one hidden rectangle ad per place 0 .. count - 1 (the game passes 5).
    static void setupRectangle(int count);
    /// Shows the ad of `place`; `offset` in frame pixels positions it vertically (20 from the
    /// play popups).
    static void showRectangle(RectanglePlace place, float offset);
    static void hideRectangle(RectanglePlace place);
    /// The places this game has shown and not hidden since setupRectangle, with the offset each
    /// was shown at, in place order.
    static std::vector<std::pair<RectanglePlace, float>> shownRectangles();
    /// Opens a post with `text` and the image file at full path `image` ("" for none). A
    /// non-empty `callback` is queued to the main thread and runs on a later frame, whatever
    /// becomes of the post and even when the host lacks the method.
    static void shareTwitter(std::string text, std::string image, std::function<void()> callback);
    static void openURL(std::string url);
    /// Rewarded video; the host answers later with adstirSuccess or adstirFailed.
    static void showAdstir();
    /// Modal two-button dialog; the host answers later with confirmPositive or confirmNegative.
    static void confirmMessage(std::string message, std::string positive, std::string negative);
    /// Records a screen view for analytics.
    static void sendScreen(std::string name);
    static void sendEvent(std::string a, std::string b, std::string c);
    /// Full-screen interstitial ad (the host method is "showInterstitial").
    static void showInterstitial();
    static void showAdSilicon();

    // ---- Callbacks from the host -------------------------------------------------------------
    static void adstirSuccess();
    static void adstirFailed();
    static void confirmPositive();
    static void confirmNegative();

    /// One host callback by its native-method name.
    struct HostCallback {
        const char* name; ///< "adstirSuccess", ...
        void (*function)();
    };
    /// The four host callbacks, for bridges that register them by name.
    static const HostCallback kHostCallbacks[4];
    /// Runs the host callback named `name`; false when there is none of that name.
    static bool runHostCallback(const std::string& name);
};
