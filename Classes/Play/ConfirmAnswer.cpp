#include "Play/ConfirmAnswer.h"

#include "engine/core/Director.h"

namespace {

const char* const kPositive = "confirm_positive";
const char* const kNegative = "confirm_negative";

engine::EventDispatcher& dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

} // namespace

void forgetConfirmAnswer() {
    dispatcher().removeCustomListeners(kPositive);
    dispatcher().removeCustomListeners(kNegative);
}

void awaitConfirmAnswer(std::function<void()> onPositive, std::function<void()> onNegative) {
    forgetConfirmAnswer();
    // The action is moved out of the listener before the listeners are removed, since the
    // removal releases the listener that is running.
    auto answer = [](std::function<void()>& action) {
        return [run = std::move(action)](engine::CustomEvent*) mutable {
            std::function<void()> act = std::move(run);
            forgetConfirmAnswer();
            if (act) act();
        };
    };
    dispatcher().addCustomListener(kPositive, answer(onPositive));
    dispatcher().addCustomListener(kNegative, answer(onNegative));
}
