// SelectList: what the stage list and the question list share. Each list is a 640 × 870 layer
// placed by its centre, holding a vertical scroll view whose content is a row container
// (SelectListRows.h) that keeps the rows a new build leaves unchanged. A row is a sprite (open or
// closed image) with a number label at its top left, a title label along its bottom and a status
// mark at its right end: a lock, or for a cleared row a stamp that is pressed 0.2 s × its index
// after each build. A touch tracker on the container turns a tap on a row that is not closed into a
// choice.
#pragma once

#include "Data/StageManager.h"

#include "engine/core/Layer.h"
#include "engine/core/Math.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <string>
#include <vector>

namespace SelectList {

/// Size of a list in design units.
inline constexpr float kWidth = 640;
inline constexpr float kHeight = 870;
/// Space above the first row, between rows and below the last row.
inline constexpr float kMargin = 30;
/// A press that moves further than this up or down scrolls instead of choosing.
inline constexpr float kTapSlop = 100;

/// Every image a list row can show (both row images, both locks, the stamp's frames).
std::vector<std::string> imageNames();

/// One row to show.
struct Row {
    int tag = 0;        ///< stage id or question id; the tracker hands it back
    std::string number; ///< "FILE.01", "QUESTION.01"
    std::string title;  ///< the stage's or question's name
    StageManager::StageStatus status = StageManager::StageStatus::Close;
    bool operator==(const Row&) const = default;
};

/// What the tracker of one build works on: the list's members and its two decisions.
struct Tracking {
    engine::Layer* list = nullptr;
    std::vector<engine::Sprite*>* cells = nullptr;
    engine::Sprite** selectedCell = nullptr;
    engine::Vec2* touchStart = nullptr;
    /// Whether the row with this tag may be chosen now (it is not closed).
    std::function<bool(int tag)> choosable;
    /// Runs the list's onSelect for the row with this tag.
    std::function<void(int tag)> choose;
};

class Rows;

/// Sizes and anchors `list` as a list and adds its scroll view, which it returns (null when
/// the engine cannot make one).
engine::ScrollView* setUp(engine::Layer* list);

/// Builds `rows` top first in the container of `scrollView`, presses the stamps of cleared
/// rows again, shows the top, and attaches a tracker for this build (in place of the previous
/// one). When the previous build had as many rows, its rows that are equal to the new ones
/// are kept and only the others are built again; otherwise every row is new. `cells` gets the
/// row sprites in row order.
void build(engine::ScrollView* scrollView, const std::vector<Row>& rows, Tracking tracking);

/// The row container that the last build put in `scrollView`, or null.
Rows* rowsOf(engine::ScrollView* scrollView);

/// Puts `rows`, a container built for another list and let go by it (it has no parent), into
/// `scrollView`, which holds none yet: the next build there then keeps the rows that are equal
/// to its own. Nothing happens when either condition does not hold.
void adopt(engine::ScrollView* scrollView, Rows* rows);

/// "FILE.%02d" / "QUESTION.%02d" style text.
std::string numbered(const char* format, int id);

} // namespace SelectList
