/*
 * Drives the play screen for the scenario tests: it installs a small catalogue, pushes the screen
 * and answers questions through real taps and button presses. enterPlay() has to come first, since
 * the other steps work on the running play screen, and the question card has to be closed before
 * an answer is given. Effects and host calls are read back from the recordings in audio and host.
 */
#include "play/PlayFixture.h"

#include "Play/IllustSprite.h"
#include "Play/QuestionLayer.h"
#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"

namespace test {

std::vector<StageManager::StageData> PlayFixture::catalogue() {
    auto question = [](int id) {
        StageManager::SectionData section;
        section.sectionId = id;
        section.sectionName = "問" + std::to_string(id);
        section.question = "質問" + std::to_string(id) + "のテキスト。どこがおかしい？";
        section.answer = "答え" + std::to_string(id) + "の説明。ここに証拠があった。";
        section.answerImage = "answer01_01.png";
        section.hint = "ヒント" + std::to_string(id);
        // All questions share one answer area, so the same two taps are right or wrong on any of
        // them.
        section.answerPoint = kAnswerCentre;
        section.answerSize = {200, 200};
        return section;
    };
    auto stage = [&](int id, std::vector<int> sections) {
        StageManager::StageData data;
        data.stageId = id;
        data.stageName = "部屋" + std::to_string(id);
        data.illust = "stage01.png";
        for (int s : sections)
            data.sections.push_back(question(s));
        return data;
    };
    // Stage 2 leaves out id 3, so its third entry has id 4: position and id differ there.
    return {stage(1, {1, 2, 3, 4, 5}), stage(2, {1, 2, 4}), stage(3, {1})};
}

void PlayFixture::enterPlay(int stage, int section) {
    // A test may enter again after leaving; the game is then still running and the new screen goes
    // on top of its stack.
    if (!engine::Director::getInstance()->getRunningScene()) launchToTop();
    StageManager::getInstance()->stages = catalogue();
    auto* director = engine::Director::getInstance();
    director->pushScene(engine::FadeTransition::create(0.5f, Play::createScene(stage, section)));
    settle();
    // Frames from here on run without a renderer; shot() puts it back for its picture.
    director->setRenderer(nullptr);
    // A failed ASSERT returns from this function only, so the calling test still goes on.
    ASSERT_NE(play(), nullptr);
}

std::string PlayFixture::shot(const std::string& name) {
    auto* director = engine::Director::getInstance();
    // The renderer found here is put back afterwards, be it null or set.
    engine::Renderer* before = director->getRenderer();
    director->setRenderer(renderer.get());
    std::string path = GameFixture::shot(name);
    director->setRenderer(before);
    return path;
}

engine::Vec2 PlayFixture::illustToWorld(engine::Vec2 point) const {
    return play()->illustSprite->convertToWorldSpace(point);
}

void PlayFixture::tapIllust(engine::Vec2 point) {
    tap(illustToWorld(point));
}

void PlayFixture::closeQuestionCard() {
    // The alpha_bg button is not there on each card; where it is, it is pressed before the close
    // button.
    if (findButton("image/play/alpha_bg.png")) press("image/play/alpha_bg.png");
    press("image/play/btn_hint_close_off.png");
}

void PlayFixture::answerCorrectly() {
    tapIllust(kAnswerCentre);
    press("image/play/btn_answer_off.png");
}

void PlayFixture::answerWrongly() {
    tapIllust(kFarFromAnswer);
    press("image/play/btn_answer_off.png");
}

void PlayFixture::removePopups() {
    // The loop runs over a copy, because removing a child changes the screen's own list.
    std::vector<engine::Node*> children = play()->getChildren();
    for (engine::Node* child : children)
        if (child != play()->background) child->removeFromParent();
}

int PlayFixture::effectCount(const std::string& file) const {
    // The count covers the whole recording, so callers compare it before and after a step.
    int count = 0;
    for (const auto& call : audio->calls())
        if (call.name == "playEffect" && !call.args.empty() && call.args[0] == file) ++count;
    return count;
}

std::vector<std::string> PlayFixture::hostCalls(std::size_t from) const {
    std::vector<std::string> calls;
    // Callers note host->calls.size() before a step and pass it here; with no call since then the
    // result is empty.
    for (std::size_t i = from; i < host->calls.size(); ++i)
        calls.push_back(host->calls[i].str());
    return calls;
}

} // namespace test
