/*
 * Passes every question straight to the key-value store and keeps no copy, so a value written by
 * one call is what the next call reads. An entry that was never written is read through the
 * default its getter supplies, so a new player needs no set-up step.
 */
#include "Data/GameManager.h"

#include "Data/QuestionKey.h"
#include "engine/platform/KeyValueStore.h"

#include <climits>

namespace {

constexpr const char* kFirstBootKey = "FirstBoot";
constexpr const char* kSoundEnableKey = "SoundEnable";
constexpr const char* kHintCheckCountKey = "CheckHintCount";
// The bare prefix never becomes a key: questionKey puts a digit or a minus sign after it, so no
// question's key can equal "CheckHintCount".
constexpr const char* kCheckHintPrefix = "CheckHint";

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

} // namespace

bool GameManager::isFirstBoot() {
    return store().getBool(kFirstBootKey, true);
}

void GameManager::updateFirstBoot() {
    store().setBool(kFirstBootKey, false);
}

bool GameManager::isSoundEnable() {
    return store().getBool(kSoundEnableKey, true);
}

void GameManager::setSoundEnable(bool enable) {
    store().setBool(kSoundEnableKey, enable);
}

int GameManager::getHintCheckCount() {
    return store().getInt(kHintCheckCountKey, 0);
}

void GameManager::incrementHintCheckCount() {
    const int count = getHintCheckCount();
    // A damaged store could hold the largest int; adding one would overflow.
    if (count < INT_MAX) store().setInt(kHintCheckCountKey, count + 1);
}

bool GameManager::isCheckHint(int stageId, int sectionId) {
    return store().getBool(questionKey(kCheckHintPrefix, stageId, sectionId), false);
}

void GameManager::checkHint(int stageId, int sectionId) {
    store().setBool(questionKey(kCheckHintPrefix, stageId, sectionId), true);
}
