// The two scrolling lists: rows, images and marks by status, the stamps' staggered pressing,
// the touch tracker (closed rows, slides, the 100-unit drag limit), centring and rebuilding.
#include "menus/MenuFixture.h"

#include "Scenes/SectionSelectLayer.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace test {
namespace {

using engine::Vec2;
using Status = StageManager::StageStatus;

const char* const kOpenRow = "image/stage/stage_open.png";
const char* const kClosedRow = "image/stage/stage_close.png";
const char* const kOpenLock = "image/stage/lock_open.png";
const char* const kClosedLock = "image/stage/lock_close.png";
const char* const kStamp0 = "image/stage/sumi_00.png";

class SelectListTest : public MenuFixture {
protected:
    StageSelectLayer* stages() const { return stageSelect()->stageLayer; }
    SectionSelectLayer* questions() const { return stageSelect()->sectionLayer; }
    engine::Sprite* mark(const engine::Sprite* cell) const {
        const auto& children = cell->getChildren();
        return children.empty() ? nullptr : dynamic_cast<engine::Sprite*>(children.back());
    }
    std::vector<engine::Label*> labels(const engine::Sprite* cell) const {
        std::vector<engine::Label*> out;
        for (auto* child : cell->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
        return out;
    }
    static bool isStamp(const engine::Sprite* mark) {
        return mark && mark->getImagePath().rfind("image/stage/sumi_0", 0) == 0;
    }
    /// Whether a stage has been chosen since the host calls were last cleared.
    bool choseStage() const { return screensNamed("質問選択") > 0; }
};

TEST_F(SelectListTest, FreshInstallShowsTheFirstRowOpenAndTheOthersLocked) {
    storeCatalogue(catalogue({3, 2, 4}));
    launchToStageSelect();
    struct Expect {
        const char* row;
        const char* lock;
        float inset;
        const char* number;
        const char* title;
    };
    const Expect stageRows[] = {
        {kOpenRow, kOpenLock, 15, "FILE.01", "ステージ1"},
        {kClosedRow, kClosedLock, 35, "FILE.02", "ステージ2"},
        {kClosedRow, kClosedLock, 35, "FILE.03", "ステージ3"},
    };
    auto check = [&](const std::vector<engine::Sprite*>& cells, const Expect* rows,
                     std::size_t count) {
        ASSERT_EQ(cells.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(rows[i].number);
            const engine::Sprite* cell = cells[i];
            const engine::Size c = cell->getContentSize();
            EXPECT_EQ(cell->getImagePath(), rows[i].row);
            EXPECT_EQ(cell->getTag(), int(i) + 1);
            const engine::Sprite* m = mark(cell);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getImagePath(), rows[i].lock);
            const engine::Size e = m->getContentSize();
            EXPECT_EQ(m->getPosition(), Vec2(c.width - e.width / 2 - rows[i].inset, c.height / 2));
            const auto texts = labels(cell);
            ASSERT_EQ(texts.size(), 2u);
            const engine::Size n = texts[0]->getContentSize(), t = texts[1]->getContentSize();
            EXPECT_EQ(texts[0]->getString(), rows[i].number);
            EXPECT_FLOAT_EQ(n.width, c.width / 2);
            EXPECT_EQ(texts[0]->getPosition(),
                      Vec2(n.width / 2 + 15, c.height - n.height / 2 - 15));
            EXPECT_EQ(texts[1]->getString(), rows[i].title);
            EXPECT_FLOAT_EQ(t.width, c.width - 100);
            EXPECT_EQ(texts[1]->getPosition(), Vec2(c.width / 2, t.height / 2 + 15));
            EXPECT_EQ(texts[0]->getColor(), engine::Color3B::BLACK);
        }
    };
    check(stages()->cells, stageRows, 3);

    tap(rowCentre(stages()->cells, 0));
    stepSeconds(0.6f);
    const Expect questionRows[] = {
        {kOpenRow, kOpenLock, 15, "QUESTION.01", "質問1-1"},
        {kClosedRow, kClosedLock, 35, "QUESTION.02", "質問1-2"},
        {kClosedRow, kClosedLock, 35, "QUESTION.03", "質問1-3"},
    };
    check(questions()->cells, questionRows, 3);
}

// On screen: the rows stand one under another in the middle of the screen, the first 30 units
// below the list's top edge and 30 units between any two.
TEST_F(SelectListTest, RowsStandOneUnderAnotherThirtyUnitsApartFromTheListsTop) {
    storeCatalogue(catalogue({1, 1, 1, 1, 1, 1, 1, 1}));
    launchToStageSelect();
    const auto& cells = stages()->cells;
    ASSERT_EQ(cells.size(), 8u);
    const auto top = [&](std::size_t i) {
        const engine::Size c = cells[i]->getContentSize();
        return cells[i]->convertToWorldSpace({c.width / 2, c.height}).y;
    };
    const auto bottom = [&](std::size_t i) {
        return cells[i]->convertToWorldSpace({cells[i]->getContentSize().width / 2, 0}).y;
    };
    const float listTop = 535 + 435;
    EXPECT_NEAR(top(0), listTop - 30, 0.5f);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rowCentre(cells, i).x, 320, 0.5f);
        if (i > 0) EXPECT_NEAR(bottom(i - 1) - top(i), 30, 0.5f);
    }
}

TEST_F(SelectListTest, AStageWithOneQuestionClearedAndOneOpenShowsTheOpenLock) {
    storeCatalogue(catalogue({2, 2, 2}));
    launchToTop();
    setStage(1, 2, Status::Clear);
    StageManager::setSectionStatus(2, 1, Status::Clear);
    StageManager::setSectionStatus(2, 2, Status::Open);
    openStageSelect();
    const auto& cells = stages()->cells;
    EXPECT_TRUE(isStamp(mark(cells[0])));
    EXPECT_EQ(cells[0]->getImagePath(), kOpenRow);
    EXPECT_EQ(mark(cells[1])->getImagePath(), kOpenLock);
    EXPECT_EQ(mark(cells[2])->getImagePath(), kClosedLock);
}

// Rows scrolled out of the list still press their stamps, but nothing of that can be seen:
// once the stamps in view are pressed, a still list draws no frame, however long it is. A row
// that comes into view shows the frame of its stamp that is due.
TEST_F(SelectListTest, AStillListDrawsNoFrameOnceTheStampsInViewArePressed) {
    constexpr int kStages = 40;
    storeCatalogue(catalogue(std::vector<int>(kStages, 1)));
    launchToTop();
    for (int s = 1; s <= kStages; ++s)
        setStage(s, 1, Status::Clear);
    openStageSelect();
    engine::Director* director = engine::Director::getInstance();
    ASSERT_TRUE(director->isRenderingOnDemand());
    // Six rows show; by 3 s the stamps of the first ten are pressed.
    stepSeconds(3);
    const auto& cells = stages()->cells;
    ASSERT_EQ(cells.size(), std::size_t(kStages));
    EXPECT_EQ(mark(cells[5])->getImagePath(), "image/stage/sumi_04.png");
    EXPECT_EQ(mark(cells[kStages - 1])->getImagePath(), kStamp0) << "the last stamp is still due";
    const unsigned long before = director->getDrawnFrames();
    stepSeconds(2);
    EXPECT_EQ(director->getDrawnFrames(), before);
    // Scrolling brings them into view: frames are drawn again, the rows that come into view
    // show their stamp pressed (by now every stamp up to row 25 is), and the frame is what a
    // frame drawn whole shows.
    drag({320, 300}, {320, 700});
    EXPECT_GT(director->getDrawnFrames(), before);
    stepSeconds(1);
    int cameIntoView = 0;
    for (std::size_t i = 6; i <= 25; ++i) {
        const float y = rowCentre(cells, i).y;
        if (y < 200 || y > 1000) continue;
        EXPECT_EQ(mark(cells[i])->getImagePath(), "image/stage/sumi_04.png") << "row " << i;
        ++cameIntoView;
    }
    EXPECT_GT(cameIntoView, 0);
    std::unique_ptr<engine::Renderer> whole =
        engine::Renderer::createHeadless(renderer->getFrameSize());
    ASSERT_TRUE(whole);
    whole->beginFrame(director->getView());
    director->getRunningScene()->visit(*whole, engine::Transform::identity());
    whole->endFrame();
    // The rows' part of the frame: the host's overlay above it is not the scene's.
    const int width = int(renderer->getFrameSize().width);
    long differing = 0;
    for (int y = 200; y < 1000; ++y)
        for (int x = 0; x < width; ++x)
            differing += !(renderer->readPixel(x, y) == whole->readPixel(x, y));
    EXPECT_EQ(differing, 0);
}

// The same on every entry: the first, and again after going back to the title, when the rows
// (and their stamps, last seen pressed) are those kept from the first.
TEST_F(SelectListTest, StampsArePressedOneAfterAnotherAndKeepTheirLastFrame) {
    storeCatalogue(catalogue({1, 1, 1, 1}));
    launchToTop();
    for (int s = 1; s <= 3; ++s)
        setStage(s, 1, Status::Clear);
    StageManager::setSectionStatus(4, 1, Status::Open);
    // Stamp i shows sumi_00 for 0.2 s × i of delay plus five frames of 0.1 s, then sumi_01
    // to sumi_04 for 0.1 s each. Sample 0.05 s into each tenth.
    auto expected = [](int i, float t) {
        const int frame = int((t - 0.2f * i) / 0.1f);
        if (t < 0.2f * i || frame < 5) return std::string(kStamp0);
        return "image/stage/sumi_0" + std::to_string(std::min(frame - 4, 4)) + ".png";
    };
    for (const char* entry : {"first entry", "entry from the title again"}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(press("image/top/btn_start.png"));
        // The list is rebuilt when the screen starts to show: time counts from that frame.
        ASSERT_TRUE(stepUntil([this] { return stageSelect() != nullptr; }, 5));
        const auto cells = stages()->cells;
        ASSERT_EQ(cells.size(), 4u);
        std::vector<engine::Sprite*> stamps;
        for (int i = 0; i < 3; ++i)
            stamps.push_back(mark(cells[i]));
        EXPECT_EQ(mark(cells[3])->getImagePath(), kOpenLock);

        float t = 0;
        step(3); // 0.05 s
        t = 3.0f / 60;
        for (int tenth = 0; tenth < 16; ++tenth) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(stamps[i]->getImagePath(), expected(i, t))
                    << "stamp " << i << " at " << t;
            step(6);
            t += 0.1f;
        }
        stepSeconds(2);
        for (auto* stamp : stamps)
            EXPECT_EQ(stamp->getImagePath(), "image/stage/sumi_04.png");
        ASSERT_TRUE(press("image/stage/btn_back_off.png"));
        settle();
        ASSERT_EQ(stageSelect(), nullptr) << "the title did not come back";
    }
}

TEST_F(SelectListTest, TapsOnClosedRowsAndDuringTheSlideDoNothing) {
    storeCatalogue(catalogue({2, 2}));
    StageManager::setSectionStatus(2, 1, Status::Open);
    launchToStageSelect();
    tap(rowCentre(stages()->cells, 0)); // an open row: chosen
    stepSeconds(0.6f);
    ASSERT_TRUE(choseStage());

    // A tap on a closed question row does nothing.
    host->calls.clear();
    tap(rowCentre(questions()->cells, 1));
    stepSeconds(0.6f);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(engine::Director::getInstance()->getSceneStack().size(), 2u);

    // During the slide back, a tap on an open stage row does nothing.
    ASSERT_TRUE(press("image/stage/btn_back_off.png"));
    step(6);
    ASSERT_TRUE(stages()->isRunningAnyAction());
    host->calls.clear();
    tap(rowCentre(stages()->cells, 1)); // where the row is at this moment of the slide
    stepSeconds(0.6f);
    EXPECT_TRUE(host->calls.empty()) << "tapped during the slide";
    tap(rowCentre(stages()->cells, 1)); // once the slide is over it chooses stage 2
    EXPECT_EQ(host->screens(), (std::vector<std::string>{"質問選択"}));
    stepSeconds(0.6f);
    EXPECT_EQ(questions()->currentStage, 2);
}

// A press that is cancelled (the engine cancels touches at every scene switch) chooses
// nothing, and neither does any later touch: a touch that begins on a closed row, in a gap
// between rows or outside the list ends wherever it likes without choosing the row.
TEST_F(SelectListTest, ACancelledPressLeavesNoRowArmed) {
    storeCatalogue(catalogue({1, 1, 1}));
    launchToStageSelect();
    const auto& cells = stages()->cells;
    const Vec2 open = rowCentre(cells, 0);
    const Vec2 gap = (open + rowCentre(cells, 1)) * 0.5f;
    const struct {
        const char* what;
        Vec2 next;
    } cases[] = {
        {"then a tap on a closed row", rowCentre(cells, 1)},
        {"then a tap in the gap between rows", gap},
        {"then a tap outside the list", {320, 20}},
    };
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host->calls.clear();
        touchDown(open);
        step();
        ASSERT_EQ(stages()->selectedCell, cells[0]);
        dispatcher.touchCancelled(0);
        step();
        EXPECT_EQ(stages()->selectedCell, nullptr);
        tap(c.next);
        stepSeconds(0.6f);
        EXPECT_FALSE(choseStage());
    }
    // A second finger that begins on a closed row takes the arming of the first away.
    host->calls.clear();
    touchDown(open, 0);
    step();
    touchDown(rowCentre(cells, 1), 1);
    step();
    touchUp(rowCentre(cells, 1), 1);
    touchUp(open, 0);
    stepSeconds(0.6f);
    EXPECT_FALSE(choseStage());
    tap(open); // the list still works
    EXPECT_TRUE(choseStage());
}

// Rows scrolled under the screen's lower edge of the list are hidden there: a tap below the
// list, where such a row lies, chooses nothing.
TEST_F(SelectListTest, ATapOutsideTheListDoesNotChooseARowHiddenThere) {
    storeCatalogue(catalogue(std::vector<int>(10, 1)));
    for (int s = 1; s <= 10; ++s)
        StageManager::setSectionStatus(s, 1, Status::Open);
    launchToStageSelect();
    const Vec2 list = stages()->getParent()->convertToWorldSpace(stages()->getPosition());
    const Vec2 below(list.x, list.y - 435 - 10);
    const auto& cells = stages()->cells;
    bool hiddenRowThere = false;
    for (const engine::Sprite* cell : cells) {
        const engine::Vec2 local = cell->getParent()->convertToNodeSpace(below);
        hiddenRowThere = hiddenRowThere || cell->getBoundingBox().containsPoint(local);
    }
    ASSERT_TRUE(hiddenRowThere) << "no row lies under the point below the list";
    host->calls.clear();
    tap(below);
    stepSeconds(0.6f);
    EXPECT_FALSE(choseStage());
}

TEST_F(SelectListTest, AVerticalDragOfMoreThanOneHundredOnlyScrolls) {
    struct Case {
        Vec2 move;
        bool chooses;
    };
    const Case cases[] = {
        {{0, 100}, true},  {{0, -100}, true},  {{250, 100}, true},
        {{0, 101}, false}, {{0, -101}, false},
    };
    storeCatalogue(catalogue(std::vector<int>(10, 1)));
    for (int s = 1; s <= 10; ++s)
        StageManager::setSectionStatus(s, 1, Status::Open);
    launchToStageSelect();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag by " << c.move.x << ", " << c.move.y);
        stages()->resetScroll();
        step();
        host->calls.clear();
        const Vec2 from = rowCentre(stages()->cells, 2);
        drag(from, from + c.move, 20);
        EXPECT_EQ(choseStage(), c.chooses);
        stepSeconds(0.6f);
        if (c.chooses) {
            EXPECT_EQ(questions()->currentStage, 3);
            ASSERT_TRUE(press("image/stage/btn_back_off.png"));
            stepSeconds(0.6f);
        }
    }
}

TEST_F(SelectListTest, AShortListIsCentredInTheView) {
    storeCatalogue(catalogue({1, 1, 1}));
    launchToStageSelect();
    const auto& cells = stages()->cells;
    ASSERT_EQ(cells.size(), 3u);
    const float middle = (rowCentre(cells, 0).y + rowCentre(cells, 2).y) / 2;
    EXPECT_NEAR(middle, 535, 0.5f);
}

TEST_F(SelectListTest, ARebuiltListShowsItsTopRows) {
    storeCatalogue(catalogue(std::vector<int>(10, 1)));
    launchToStageSelect();
    const float top = rowCentre(stages()->cells, 0).y;
    drag({320, 300}, {320, 700}, 10); // scroll the list up
    stepSeconds(2);
    ASSERT_GT(rowCentre(stages()->cells, 0).y, top + 100) << "the list did not scroll";
    stages()->resetScroll();
    step();
    EXPECT_NEAR(rowCentre(stages()->cells, 0).y, top, 0.5f);
}

// Entering from the title again builds only the rows of the stages written since the list was
// last shown (every row carries a name given before leaving: a row without it was built), and
// shows the top; a list made for another catalogue builds every row.
TEST_F(SelectListTest, EnteringFromTheTitleAgainBuildsOnlyTheRowsWrittenSince) {
    constexpr std::size_t kStages = 20;
    storeCatalogue(catalogue(std::vector<int>(kStages, 1)));
    launchToTop();
    setStage(1, 1, Status::Clear);
    auto leaveMarked = [this] {
        for (engine::Sprite* cell : stages()->cells)
            cell->setName("seen");
        ASSERT_TRUE(press("image/stage/btn_back_off.png"));
        settle();
        ASSERT_EQ(stageSelect(), nullptr) << "the title did not come back";
    };
    auto built = [this] {
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < stages()->cells.size(); ++i)
            if (stages()->cells[i]->getName() != "seen") rows.push_back(i);
        return rows;
    };
    openStageSelect();
    const float top = rowCentre(stages()->cells, 0).y;
    drag({320, 300}, {320, 700}, 10); // scroll the list up
    stepSeconds(2);
    ASSERT_GT(rowCentre(stages()->cells, 0).y, top + 100) << "the list did not scroll";
    leaveMarked();

    setStage(6, 1, Status::Clear);
    StageManager::setSectionStatus(7, 1, Status::Open);
    openStageSelect();
    ASSERT_EQ(stages()->cells.size(), kStages);
    EXPECT_EQ(built(), (std::vector<std::size_t>{5, 6}));
    EXPECT_TRUE(isStamp(mark(stages()->cells[5])));
    EXPECT_EQ(mark(stages()->cells[6])->getImagePath(), kOpenLock);
    EXPECT_EQ(mark(stages()->cells[7])->getImagePath(), kClosedLock);
    EXPECT_NEAR(rowCentre(stages()->cells, 0).y, top, 0.5f) << "the list shows its top";
    EXPECT_EQ(stageSelect()->countLabel->getString(), "2/20") << "the kept count follows";
    tap(rowCentre(stages()->cells, 0)); // the kept rows answer taps
    stepSeconds(0.6f);
    EXPECT_TRUE(choseStage());
    ASSERT_TRUE(press("image/stage/btn_back_off.png")); // the question list slides back
    stepSeconds(0.6f);
    leaveMarked();

    openStageSelect();
    EXPECT_TRUE(built().empty()) << "nothing was written since";
    leaveMarked();

    // The same number of stages, another catalogue: the first stage renamed.
    auto& catalogueNow = Singleton<StageManager>::getInstance()->stages;
    std::vector<StageManager::StageData> renamed = catalogueNow;
    renamed[0].stageName = "改名";
    catalogueNow = std::move(renamed);
    openStageSelect();
    EXPECT_EQ(built().size(), kStages);
    const auto titles = labels(stages()->cells[0]);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1]->getString(), "改名");
}

TEST_F(SelectListTest, AnEmptyCatalogueGivesAListWithoutRows) {
    // Every source refused (an empty text is refused too, and the asset is there): no stages.
    launchToTop();
    Singleton<StageManager>::getInstance()->stages.clear();
    openStageSelect();
    EXPECT_TRUE(stages()->cells.empty());
    tap({320, 800});
    stepSeconds(0.6f);
    EXPECT_FALSE(choseStage());
    EXPECT_EQ(stageSelect()->countLabel->getString(), "0/0");
}

TEST_F(SelectListTest, AStageWithoutQuestionsGivesAnEmptyQuestionList) {
    storeCatalogue(catalogue({0, 2}));
    launchToStageSelect();
    ASSERT_EQ(stages()->cells.size(), 2u);
    // A stage without questions counts as cleared: it can be chosen, and lists nothing.
    EXPECT_TRUE(isStamp(mark(stages()->cells[0])));
    tap(rowCentre(stages()->cells, 0));
    stepSeconds(0.6f);
    EXPECT_EQ(questions()->currentStage, 1);
    EXPECT_TRUE(questions()->cells.empty());
}

} // namespace
} // namespace test
