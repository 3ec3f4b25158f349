/*
 * Turns each game request into a method name, a JNI signature and an argument list for the host
 * bridge, and each host answer into a custom event on the director's dispatcher. Requests and
 * answers are not paired here: whoever listens for the event when it fires gets the answer. The
 * only state kept is the map of shown rectangle places, which the setup, show and hide requests
 * update before they call the host.
 */
#include "Platform/NativeManager.h"

#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"

#include <map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kString = "Ljava/lang/String;";

// The signature has to describe `args` exactly, in number, order and type: "(IF)V" goes with an
// int followed by a float, and V means no return value.
void call(const char* method, const std::string& signature,
          std::vector<engine::HostArg> args = {}) {
    engine::HostBridge::get().callStatic(method, signature, args);
}

// Builds the signature of a void method taking `count` strings: 2 gives
// "(Ljava/lang/String;Ljava/lang/String;)V", and 0 would give "()V".
std::string stringsSignature(int count) {
    std::string signature = "(";
    for (int i = 0; i < count; ++i)
        signature += kString;
    return signature + ")V";
}

/// Shown rectangle places and their offsets: what the game asked for, not what the host did.
std::map<NativeManager::RectanglePlace, float>& shownPlaces() {
    // Created on first use and never deleted, so it stays usable even while other static objects
    // are being destroyed at exit.
    static auto* shown = new std::map<NativeManager::RectanglePlace, float>();
    return *shown;
}

void dispatch(const char* eventName) {
    engine::Director::getInstance()->getEventDispatcher().dispatchCustomEvent(eventName);
}

} // namespace

void NativeManager::setupRectangle(int count) {
    shownPlaces().clear(); // the host prepares them hidden
    call("setupRectangle", "(I)V", {count});
}

void NativeManager::showRectangle(RectanglePlace place, float offset) {
    // Showing a place again replaces its offset, so a place has at most one entry.
    shownPlaces()[place] = offset;
    call("showRectangle", "(IF)V", {static_cast<int>(place), offset});
}

void NativeManager::hideRectangle(RectanglePlace place) {
    // Hiding a place that is not shown leaves the map as it was, but the host is still called.
    shownPlaces().erase(place);
    call("hideRectangle", "(I)V", {static_cast<int>(place)});
}

std::vector<std::pair<NativeManager::RectanglePlace, float>> NativeManager::shownRectangles() {
    return {shownPlaces().begin(), shownPlaces().end()};
}

void NativeManager::shareTwitter(std::string text, std::string image,
                                 std::function<void()> callback) {
    call("shareTwitter", stringsSignature(2), {std::move(text), std::move(image)});
    // The host gives no answer: the callback runs on a later frame whatever became of the post.
    if (callback) {
        // An empty function is not queued, because calling one throws std::bad_function_call.
        engine::Director::getInstance()->getScheduler().performInMainThread(std::move(callback));
    }
}

void NativeManager::openURL(std::string url) {
    call("openURL", stringsSignature(1), {std::move(url)});
}

void NativeManager::showAdstir() {
    call("showAdstir", "()V");
}

void NativeManager::confirmMessage(std::string message, std::string positive,
                                   std::string negative) {
    call("confirmMessage", stringsSignature(3),
         {std::move(message), std::move(positive), std::move(negative)});
}

void NativeManager::sendScreen(std::string name) {
    call("sendScreen", stringsSignature(1), {std::move(name)});
}

void NativeManager::sendEvent(std::string a, std::string b, std::string c) {
    call("sendEvent", stringsSignature(3), {std::move(a), std::move(b), std::move(c)});
}

void NativeManager::showInterstitial() {
    call("showInterstitial", "()V");
}

void NativeManager::showAdSilicon() {
    call("showAdSilicon", "()V");
}

void NativeManager::adstirSuccess() {
    dispatch(kEventAdstirSuccess);
}
void NativeManager::adstirFailed() {
    dispatch(kEventAdstirFailed);
}
void NativeManager::confirmPositive() {
    dispatch(kEventConfirmPositive);
}
void NativeManager::confirmNegative() {
    dispatch(kEventConfirmNegative);
}

const NativeManager::HostCallback NativeManager::kHostCallbacks[4] = {
    {"adstirSuccess", &NativeManager::adstirSuccess},
    {"adstirFailed", &NativeManager::adstirFailed},
    {"confirmPositive", &NativeManager::confirmPositive},
    {"confirmNegative", &NativeManager::confirmNegative},
};

bool NativeManager::runHostCallback(const std::string& name) {
    for (const HostCallback& callback : kHostCallbacks) {
        // Compares the characters, not the pointers, and needs an exact match including case.
        if (name == callback.name) {
            callback.function();
            return true;
        }
    }
    return false;
}
