// The whole game from a fresh installation: through the title and the stage-select screen into
// stage 1 of the shipped catalogue, every question answered correctly, and every host call of
// the play screen compared, in order, with what its rules ask for.
#include "play/PlayFixture.h"

#include "Data/AdRhythm.h"
#include "Data/StageManager.h"
#include "Play/ClearLayer.h"
#include "Play/IllustSprite.h"
#include "Play/Play.h"
#include "Play/TrapAd.h"
#include "Scenes/SectionSelectLayer.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace test {
namespace {

using Status = StageManager::StageStatus;

class WholeGameTest : public PlayFixture {
protected:
    static engine::Vec2 rowCentre(const std::vector<engine::Sprite*>& cells, std::size_t index) {
        const engine::Sprite* cell = cells.at(index);
        const engine::Size c = cell->getContentSize();
        return cell->convertToWorldSpace({c.width / 2, c.height / 2});
    }
    StageSelect* stageSelect() const {
        for (engine::Node* child : scene()->getChildren())
            if (auto* select = dynamic_cast<StageSelect*>(child)) return select;
        return nullptr;
    }
};

TEST_F(WholeGameTest, FreshInstallPlaysStageOneThroughByCorrectAnswers) {
    launchToTop();
    ASSERT_TRUE(press("image/top/btn_start.png"));
    settle();
    StageSelect* select = stageSelect();
    ASSERT_NE(select, nullptr);
    tap(rowCentre(select->stageLayer->cells, 0));
    stepSeconds(0.6f);
    const std::size_t from = host->calls.size();
    tap(rowCentre(select->sectionLayer->cells, 0));
    settle();
    Play* play = this->play();
    ASSERT_NE(play, nullptr);

    const StageManager::StageData stage = StageManager::getInstance()->getStageData(1);
    ASSERT_FALSE(stage.sections.empty());
    std::vector<std::string> expected{"sendScreen(ステージ1-1)"};
    int results = 0, explanations = 0;
    bool finished = false;
    for (const auto& section : stage.sections) {
        const std::string id = "1-" + std::to_string(section.sectionId);
        SCOPED_TRACE(id);
        ASSERT_EQ(play->currentSection, section.sectionId);
        // The stage-title plate comes with the first question only.
        const bool plate = findButton("image/play/alpha_bg.png") != nullptr;
        EXPECT_EQ(plate, section.sectionId == 1);
        if (plate) {
            ASSERT_TRUE(press("image/play/alpha_bg.png"));
        }
        ASSERT_TRUE(press("image/play/btn_hint_close_off.png"));
        tap(play->illustSprite->convertToWorldSpace(section.answerPoint));
        ASSERT_TRUE(press("image/play/btn_answer_off.png"));
        expected.push_back("sendScreen(正解" + id + ")");
        expected.push_back("showRectangle(3, 20.0)");
        EXPECT_EQ(StageManager::getSectionStatus(1, section.sectionId), Status::Clear);

        stepSeconds(0.6f);
        if (++results % AdRhythm::kResultsPerTrapAd == 0) {
            // The result's ad steps aside while the overlay is up, then comes back.
            expected.insert(expected.end(), {"hideRectangle(3)", "showRectangle(1, 380.0)"});
            ASSERT_EQ(popups<TrapAd>().size(), 1u);
            ASSERT_TRUE(press("image/play/btn_hint_close_off.png"));
            expected.insert(expected.end(), {"hideRectangle(1)", "showRectangle(3, 20.0)"});
        }
        ASSERT_TRUE(press("image/result/clear/btn_close_off.png"));
        expected.push_back("hideRectangle(3)");
        if (++explanations % AdRhythm::kPopupsPerInterstitial == 0)
            expected.push_back("showInterstitial()");

        // Next: question n + 1 of the stage if it has one, else question 1 of stage 2; after the
        // last question of the game, back to the lists.
        const bool last = StageManager::getInstance()->isLastSection(1, section.sectionId);
        ASSERT_TRUE(press("image/result/clear/btn_next_off.png"));
        if (last) {
            finished = true;
            break;
        }
        const int nextId = section.sectionId + 1;
        const bool inStage = std::any_of(stage.sections.begin(), stage.sections.end(),
                                         [&](const auto& s) { return s.sectionId == nextId; });
        const int nextStage = inStage ? 1 : 2, nextSection = inStage ? nextId : 1;
        ASSERT_EQ(play->stageData.stageId, nextStage);
        ASSERT_EQ(play->currentSection, nextSection);
        expected.push_back("sendScreen(ステージ" + std::to_string(nextStage) + "-" +
                           std::to_string(nextSection) + ")");
        EXPECT_EQ(StageManager::getSectionStatus(nextStage, nextSection), Status::Open);
        if (!inStage) break;
    }
    settle();
    EXPECT_EQ(hostCalls(from), expected);
    if (finished) {
        EXPECT_EQ(this->play(), nullptr);
        EXPECT_NE(stageSelect(), nullptr) << "back on the selection screen";
    }
    for (const auto& section : stage.sections)
        EXPECT_EQ(StageManager::getSectionStatus(1, section.sectionId), Status::Clear);
}

} // namespace
} // namespace test
