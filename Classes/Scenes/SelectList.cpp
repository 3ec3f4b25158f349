/*
 * Builds a scrolling list of image rows and turns touches on it into a choice. setUp() makes the
 * scroll view, then each build() fills or refreshes the Rows container inside it, replays the
 * stamps, scrolls to the top and attaches a touch listener. The caller's state is reached through
 * the pointers in Tracking: build() refills the cells, and the listener arms and disarms the
 * selected one. rowsOf() finds the container in a view and adopt() puts an existing one into an
 * empty view, so that a later build() can reuse it.
 */
#include "SelectList.h"

#include "Scenes/SelectListRows.h"

#include "Tools/Utility.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/render/Label.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using engine::Size;
using engine::Vec2;

namespace SelectList {

namespace {

const char* const kClosedRow = "image/stage/stage_close.png";
const char* const kOpenRow = "image/stage/stage_open.png";
const char* const kClosedLock = "image/stage/lock_close.png";
const char* const kOpenLock = "image/stage/lock_open.png";
const char* const kStampBlank = "image/stage/sumi_00.png"; ///< before the stamp is pressed
/// The stamp being pressed: blank for half a second, then four frames of ink.
const std::vector<std::string> kStampFrames = {kStampBlank,
                                               kStampBlank,
                                               kStampBlank,
                                               kStampBlank,
                                               kStampBlank,
                                               "image/stage/sumi_01.png",
                                               "image/stage/sumi_02.png",
                                               "image/stage/sumi_03.png",
                                               "image/stage/sumi_04.png"};

constexpr float kLabelSize = 30;
constexpr float kLabelInset = 15;
constexpr float kClosedLockInset = 35;
constexpr float kMarkInset = 15;
constexpr float kStampFrameSeconds = 0.1f;
constexpr float kStampStagger = 0.2f;
constexpr engine::Color4B kBlack{0, 0, 0, 255};

// Measures an image through a sprite that is never added to the scene; 0 when the image cannot be
// made.
float imageHeight(const char* path) {
    engine::Sprite* probe = engine::Sprite::create(path);
    return probe ? probe->getContentSize().height : 0;
}

// Any status other than Close and Open counts as cleared.
bool hasStamp(const Row& row) {
    return row.status != StageManager::StageStatus::Close &&
           row.status != StageManager::StageStatus::Open;
}

// Lets pressStamps() find and stop a press still running on a row that was kept from an earlier
// build.
constexpr int kPressingTag = 0x57a3; ///< the action that presses a row's stamp

// The number label at the top left, the title along the bottom, the mark at the right end,
// which it returns (null when there is none).
engine::Sprite* decorate(engine::Sprite* cell, const Row& row) {
    const Size c = cell->getContentSize();
    if (auto* number = Utility::createCustomLabel(row.number, kLabelSize, c.width / 2, kBlack)) {
        const Size e = number->getContentSize();
        number->setPosition(e.width / 2 + kLabelInset, c.height - e.height / 2 - kLabelInset);
        cell->addChild(number);
    }
    if (auto* title = Utility::createCustomLabel(row.title, kLabelSize, c.width - 100, kBlack)) {
        const Size e = title->getContentSize();
        title->setPosition(c.width / 2, e.height / 2 + kLabelInset);
        cell->addChild(title);
    }
    const bool closed = row.status == StageManager::StageStatus::Close;
    // A cleared row starts with the blank stamp, since the ink only appears when pressStamps()
    // runs the animation.
    const char* markImage = closed ? kClosedLock : hasStamp(row) ? kStampBlank : kOpenLock;
    auto* mark = engine::Sprite::create(markImage);
    if (!mark) return nullptr;
    const Size e = mark->getContentSize();
    const float inset = closed ? kClosedLockInset : kMarkInset;
    mark->setPosition(c.width - e.width / 2 - inset, c.height / 2);
    cell->addChild(mark);
    return mark;
}

// The sprite of row `index` of a list `containerHeight` high, decorated; null when its image
// cannot be made.
engine::Sprite* makeCell(const Row& row, std::size_t index, float containerHeight,
                         engine::Sprite** mark) {
    const bool closed = row.status == StageManager::StageStatus::Close;
    engine::Sprite* cell = engine::Sprite::create(closed ? kClosedRow : kOpenRow);
    if (!cell) return nullptr;
    const float h = cell->getContentSize().height;
    const float k = float(index);
    // y grows upwards, so row 0 sits highest and each further row lies one height plus one margin
    // lower. With rows 100 high, a margin of 10 and a container of 340, row 0 is centred at 280
    // and row 2 at 60, which leaves the margin of 10 below it.
    cell->setPosition(kWidth / 2, containerHeight - kMargin - h * k - h / 2 - kMargin * k);
    // The touch listener identifies a row by this tag alone, both when asking whether it may be
    // chosen and when choosing it.
    cell->setTag(row.tag);
    *mark = decorate(cell, row);
    return cell;
}

// Each cleared row's stamp is pressed again, 0.2 s × its index after the list starts running.
void pressStamps(Rows& rows) {
    // One list of frames for every stamp: each frame's texture is looked up once.
    static const engine::Animate::Frames frames = engine::Animate::makeFrames(kStampFrames);
    const std::vector<Rows::Built>& built = rows.getBuilt();
    // The index counts every row, cleared or not: a cleared fourth row waits 0.6 s even when the
    // three above it have no stamp.
    for (std::size_t i = 0; i < built.size(); ++i) {
        engine::Sprite* mark = built[i].mark;
        if (!mark || !hasStamp(built[i].row)) continue;
        // A kept row may still be in its last press or already show the full stamp. Stopping that
        // action and going back to blank keeps two animations from changing the same sprite.
        mark->stopActionByTag(kPressingTag);
        mark->setImage(kStampBlank);
        engine::Action* press =
            engine::Sequence::create({engine::DelayTime::create(kStampStagger * float(i)),
                                      engine::Animate::createSharing(frames, kStampFrameSeconds)});
        if (!press) continue;
        press->setTag(kPressingTag);
        mark->runAction(press);
    }
}

// Makes `container` the content of `scrollView`, its top at the top of the view's content.
void place(engine::ScrollView* scrollView, Rows* container) {
    // The inner size has to be set first, because the container is centred on the size read back
    // from the view.
    scrollView->setInnerContainerSize(container->getContentSize());
    const Size inner = scrollView->getInnerContainerSize();
    container->setPosition(inner.width / 2, inner.height / 2);
    scrollView->getContainer()->addChild(container);
}

// Follows taps on the rows through one listener bound to `container`. `t` is captured by value,
// but its pointers lead to the owner's state, which must outlive the listener.
void attachTracker(engine::Node* container, Tracking t) {
    engine::TouchListener* listener = engine::TouchListener::create();
    if (!listener) return;
    listener->setSwallowTouches(false); // the scroll view scrolls on the same touch
    // A row is armed by the touch that began on it and by no other: every touch that begins
    // disarms first, and a cancelled one disarms too, so its row is never chosen later.
    listener->onTouchBegan = [container, t](engine::Touch* touch) {
        *t.selectedCell = nullptr;
        // The touch is claimed but arms nothing, so lifting the finger after a slide has no
        // effect.
        if (t.list->isRunningAnyAction()) return true; // a slide is under way
        const Vec2 at = touch->getLocation();
        const Vec2 listAt = t.list->getPosition();
        // The visible window of the list, centred on the list's position as setUp() anchors it.
        // Rows scrolled out of view still have bounding boxes, so without this test a touch
        // outside the window could arm one of them.
        const engine::Rect area(listAt.x - kWidth / 2, listAt.y - kHeight / 2, kWidth, kHeight);
        for (engine::Sprite* cell : *t.cells) {
            if (!area.containsPoint(at)) break;
            // A cell's bounding box is in the container's coordinates, so the touch is converted
            // to them first; this also accounts for the scroll offset.
            if (cell->getBoundingBox().containsPoint(container->convertToNodeSpace(at))) {
                if (t.choosable(cell->getTag())) *t.selectedCell = cell;
                *t.touchStart = at;
                break;
            }
        }
        return true;
    };
    // Only vertical travel counts, since that is how the list scrolls. Once disarmed, a row stays
    // so even if the finger returns to where it began.
    listener->onTouchMoved = [t](engine::Touch* touch) {
        if (std::fabs(t.touchStart->y - touch->getLocation().y) > kTapSlop)
            *t.selectedCell = nullptr;
    };
    listener->onTouchEnded = [t](engine::Touch*) {
        engine::Sprite* cell = *t.selectedCell;
        if (!cell) return;
        // The tag is read and the row disarmed before choose() runs, so whatever the owner does
        // there, rebuilding the list included, finds no row armed.
        const int tag = cell->getTag();
        *t.selectedCell = nullptr;
        t.choose(tag);
    };
    listener->onTouchCancelled = [t](engine::Touch*) { *t.selectedCell = nullptr; };
    engine::Director::getInstance()->getEventDispatcher().addTouchListener(listener, container);
}

} // namespace

std::vector<std::string> imageNames() {
    std::vector<std::string> names = {kClosedRow, kOpenRow, kClosedLock, kOpenLock};
    names.insert(names.end(), kStampFrames.begin(), kStampFrames.end()); // repeats are skipped
    return names;
}

// Sizes and centre-anchors the list and adds an empty scroll view that fills it. Null when the
// view cannot be made; build(), rowsOf() and adopt() all accept that null.
engine::ScrollView* setUp(engine::Layer* list) {
    list->setAnchorPoint(Vec2(0.5f, 0.5f));
    list->setAnchorAffectsPosition(true);
    list->setContentSize(Size(kWidth, kHeight));
    engine::ScrollView* scrollView = engine::ScrollView::create(Size(kWidth, kHeight));
    if (!scrollView) return nullptr;
    scrollView->setAnchorPoint(Vec2(0.5f, 0.5f));
    scrollView->setAnchorAffectsPosition(true);
    scrollView->setPosition(kWidth / 2, kHeight / 2);
    list->addChild(scrollView);
    return scrollView;
}

// Shows `rows`, reusing the present container when the row count is unchanged, since positions
// depend only on the count and the image heights. The owner's cells and selection are cleared
// before anything can return early, so they never point at rows that are about to go.
void build(engine::ScrollView* scrollView, const std::vector<Row>& rows, Tracking tracking) {
    tracking.cells->clear();
    *tracking.selectedCell = nullptr;
    if (!scrollView) return;
    engine::Node* holder = scrollView->getContainer();

    // The same number of rows: the rows that did not change stay as they are.
    Rows* kept = rowsOf(scrollView);
    if (kept && kept->getBuilt().size() == rows.size()) {
        const float hc = kept->getContentSize().height;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (kept->getBuilt()[i].row == rows[i]) continue;
            engine::Sprite* mark = nullptr;
            // If the new sprite cannot be made, the old row stays in place.
            if (engine::Sprite* cell = makeCell(rows[i], i, hc, &mark))
                kept->replaceRow(i, rows[i], cell, mark);
        }
        // A kept container may still carry the listener of its last build, with that build's
        // Tracking; it must go before attachTracker() adds the new one.
        engine::Director::getInstance()->getEventDispatcher().removeListenersForNode(kept);
    } else {
        holder->removeAllChildren();
        kept = nullptr;
    }

    Rows* container = kept;
    if (!container) {
        container = Rows::create();
        if (!container) return;
        // The container is sized by the closed image, while makeCell() steps by each row's own
        // image, so the layout relies on open and closed images being equally high.
        const float cellHeight = imageHeight(kClosedRow);
        const float n = float(rows.size());
        container->setAnchorPoint(Vec2(0.5f, 0.5f));
        container->setAnchorAffectsPosition(true);
        // One margin above each row and one below the last: three rows of 100 with a margin of 10
        // give 3 × 100 + 10 × 4 = 340.
        container->setContentSize(Size(kWidth, n * cellHeight + kMargin * (n + 1)));
        const float hc = container->getContentSize().height;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            engine::Sprite* mark = nullptr;
            // A row without a sprite is not added and leaves a gap at its index. The built count
            // is then short of rows.size(), so the next build with as many rows starts afresh
            // instead of reusing the container.
            if (engine::Sprite* cell = makeCell(rows[i], i, hc, &mark))
                container->addRow(rows[i], cell, mark);
        }
        place(scrollView, container);
    }
    // Cells are collected from the container, so kept and replaced rows are both covered. This has
    // to come before `tracking` is moved into the listener.
    for (const Rows::Built& b : container->getBuilt())
        tracking.cells->push_back(b.cell);
    pressStamps(*container);
    scrollView->jumpToTop();
    attachTracker(container, std::move(tracking));
}

// The container is recognised as the view's only child of type Rows; null for an empty view or
// other content.
Rows* rowsOf(engine::ScrollView* scrollView) {
    if (!scrollView) return nullptr;
    engine::Node* holder = scrollView->getContainer();
    return holder->getChildrenCount() == 1 ? dynamic_cast<Rows*>(holder->getChildren()[0])
                                           : nullptr;
}

// Does nothing if `rows` still has a parent or the view already has content. It neither presses
// stamps nor listens for touches; that takes a build() afterwards, which keeps these rows if the
// count matches.
void adopt(engine::ScrollView* scrollView, Rows* rows) {
    if (!scrollView || !rows || rows->getParent() ||
        scrollView->getContainer()->getChildrenCount() != 0)
        return;
    place(scrollView, rows);
}

// `format` must take exactly one int: "QUESTION.%02d" with 7 gives "QUESTION.07". Results longer
// than 31 bytes are cut off.
std::string numbered(const char* format, int id) {
    char text[32];
    std::snprintf(text, sizeof text, format, id);
    return text;
}

} // namespace SelectList
