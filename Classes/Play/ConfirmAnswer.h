// ConfirmAnswer: waiting for the player's answer to the host's two-button confirmation dialog.
// The host answers with the custom event "confirm_positive" (first button) or
// "confirm_negative" (second button), which carry no data.
#pragma once

#include <functional>

/// Registers one listener for each answer, to be called just before asking the host. Whichever
/// runs first removes every listener of both events, then runs its action, so one pair serves
/// one answer. Listeners left behind by an earlier dialog that the host closed without an
/// answer are removed first: an answer is handled once, by the flow that asked last.
void awaitConfirmAnswer(std::function<void()> onPositive, std::function<void()> onNegative);

/// Removes every listener of both answer events.
void forgetConfirmAnswer();
