// ScrollView: clipping and culling, dragging, inertia, bounce and short content.
#include "RenderTestSupport.h"

#include "engine/core/Layer.h"
#include "engine/render/ScrollView.h"

#include <cmath>

namespace render_test {
namespace {

using engine::ColorLayer;
using engine::ScrollView;

class ScrollViewTest : public RenderTest {
protected:
    ScrollViewTest() {
        frameSize = {200, 300};
        designSize = {200, 300};
    }

    /// A 200 × 200 view at (0, 50) with six 100-unit rows, row 0 at the top of the content.
    ScrollView* addList(int rows = 6) {
        ScrollView* view = ScrollView::create({200, 200});
        EXPECT_NE(view, nullptr);
        view->setPosition(0, 50);
        view->setInnerContainerSize({200, float(rows) * 100});
        const float height = view->getInnerContainerSize().height;
        for (int i = 0; i < rows; ++i) {
            ColorLayer* row = ColorLayer::create(rowColor(i), 200, 100);
            row->setPosition(0, height - float(i + 1) * 100);
            view->getContainer()->addChild(row);
        }
        scene_->addChild(view);
        return view;
    }

    static Color4B rowColor(int i) {
        const Color4B colors[] = {kRed, kGreen, kBlue, kYellow, kWhite, {255, 0, 255, 255}};
        return colors[i % 6];
    }

    void settle(ScrollView* view) {
        for (int i = 0; i < 600 && view->isScrolling(); ++i)
            frame();
        EXPECT_FALSE(view->isScrolling());
    }
};

TEST_F(ScrollViewTest, ShowsTheTopClipsToTheViewAndDrawsOnlyRowsInside) {
    ScrollView* view = addList();
    ASSERT_NE(view, nullptr);
    frame();
    EXPECT_EQ(view->getScrollOffset(), -400); // 200 - 600: the top of the content shows
    expectPixel({100, 200}, rowColor(0));
    expectPixel({100, 100}, rowColor(1));
    expectPixel({100, 270}, kBlack); // above the view: clipped
    expectPixel({100, 20}, kBlack);  // below the view: clipped
    EXPECT_EQ(renderer_->quadsThisFrame(), 2u);

    view->setScrollOffset(-350); // half rows at both ends
    frame();
    EXPECT_EQ(renderer_->quadsThisFrame(), 3u);
    expectPixel({100, 240}, rowColor(0));
    expectPixel({100, 60}, rowColor(2));
}

TEST_F(ScrollViewTest, DragScrollsTheContentWithTheFinger) {
    ScrollView* view = addList();
    ASSERT_NE(view, nullptr);
    frame();
    driver_.drag({100, 100}, {100, 160}, 6);
    // The finger moved up 60 units; the content followed (inertia may add a little after).
    EXPECT_GE(view->getScrollOffset(), -340.5f);
    settle(view);
    const float rest = view->getScrollOffset();
    EXPECT_GE(rest, -340.5f);
    EXPECT_LE(rest, 0);
    // The row under the middle of the view is the one the offset says.
    float y = 150;
    if (const float inRow = std::fmod(y - 50 - rest, 100.0f); inRow < 3 || inRow > 97) y += 10;
    const int row = int((600 - (y - 50 - rest)) / 100);
    expectPixel({100, y}, rowColor(row));
}

TEST_F(ScrollViewTest, AFlickKeepsMovingAfterTheRelease) {
    ScrollView* view = addList();
    ASSERT_NE(view, nullptr);
    frame();
    driver_.touchDown({100, 60});
    frame();
    for (int i = 1; i <= 3; ++i) {
        driver_.touchMove({100, 60.0f + 30 * float(i)});
        frame();
    }
    driver_.touchUp({100, 150});
    const float atRelease = view->getScrollOffset();
    EXPECT_NEAR(atRelease, -310, 0.5f);
    EXPECT_TRUE(view->isScrolling());
    frame();
    frame();
    EXPECT_GT(view->getScrollOffset(), atRelease + 5);
    settle(view);
    EXPECT_LE(view->getScrollOffset(), 0);
}

TEST_F(ScrollViewTest, DraggingPastAnEndBouncesBack) {
    struct Case {
        const char* name;
        float offset; // start
        Vec2 from, to;
        float rest;
    };
    const Case cases[] = {
        {"past the top", -400, {100, 200}, {100, 100}, -400},
        {"past the bottom", 0, {100, 100}, {100, 200}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = addList();
        ASSERT_NE(view, nullptr);
        view->setScrollOffset(c.offset);
        frame();
        driver_.drag(c.from, c.to, 10);
        // Past an end the content follows only part of the drag.
        const float moved = std::abs(view->getScrollOffset() - c.offset);
        EXPECT_GT(moved, 10);
        EXPECT_LT(moved, 100);
        settle(view);
        EXPECT_NEAR(view->getScrollOffset(), c.rest, 0.5f);
        view->removeFromParent();
    }
}

// A view at rest is not ticked; an offset past an end, or a finger, wakes it.
TEST_F(ScrollViewTest, AViewAtRestIsNotTickedUntilSomethingMovesIt) {
    ScrollView* view = addList();
    ASSERT_NE(view, nullptr);
    frame();
    frame();
    EXPECT_FALSE(view->isUpdateScheduled());
    view->setScrollOffset(-460); // 60 past the top: it bounces back
    EXPECT_TRUE(view->isUpdateScheduled());
    settle(view);
    EXPECT_NEAR(view->getScrollOffset(), -400, 0.5f);
    frame();
    EXPECT_FALSE(view->isUpdateScheduled());
    driver_.drag({100, 100}, {100, 160}, 6);
    settle(view);
    EXPECT_GT(view->getScrollOffset(), -400) << "the drag moved it";
}

TEST_F(ScrollViewTest, ShortContentFillsTheViewAndSitsCentred) {
    ScrollView* view = ScrollView::create({200, 200});
    ASSERT_NE(view, nullptr);
    view->setPosition(0, 50);
    view->setInnerContainerSize({200, 80});
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200));
    // Content placed at the centre of the scrollable area sits in the middle of the view.
    ColorLayer* block = ColorLayer::create(kGreen, 200, 80);
    block->setAnchorPoint({0.5f, 0.5f});
    block->setAnchorAffectsPosition(true);
    block->setPosition(100, view->getInnerContainerSize().height / 2);
    view->getContainer()->addChild(block);
    scene_->addChild(view);
    frame();
    EXPECT_EQ(view->getScrollOffset(), 0);
    expectPixel({100, 150}, kGreen);
    expectPixel({100, 105}, kBlack);
    expectPixel({100, 195}, kBlack);
    driver_.drag({100, 150}, {100, 190}, 4);
    settle(view);
    EXPECT_NEAR(view->getScrollOffset(), 0, 0.5f);
}

TEST_F(ScrollViewTest, JumpToTopAndTouchesOutsideTheView) {
    ScrollView* view = addList();
    ASSERT_NE(view, nullptr);
    view->setScrollOffset(-100);
    view->jumpToTop();
    EXPECT_EQ(view->getScrollOffset(), -400);
    frame();
    driver_.drag({100, 20}, {100, 40}, 4); // starts below the view
    EXPECT_EQ(view->getScrollOffset(), -400);
    view->setTouchEnabled(false);
    driver_.drag({100, 100}, {100, 160}, 4);
    EXPECT_EQ(view->getScrollOffset(), -400);
}

} // namespace
} // namespace render_test
