/*
 * Builds a tree of engine nodes for the whole sheet, renders it once without a window and saves
 * the picture. Layout takes two passes: each Column stacks its nodes downwards and adds up its
 * height, and only when the tallest cell of a row and the sum of all rows are known are positions
 * turned into the engine's upward y. The size limits are tested before a renderer is created.
 * Problems are matched to cells by stage and question number, both counted from 1, with 0 for "the
 * whole".
 */
#include "ContactSheet.h"

#include "AnswerRectangles.h"
#include "Tools/Utility.h"
#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/View.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace catalogue {

namespace {

using engine::Color4B;
using engine::Node;
using engine::Size;
using engine::Vec2;

/// Sheet units are frame pixels. Illustrations are drawn at half size.
constexpr float kIllustScale = 0.5f;
// 640 × 0.5 gives 320 sheet units, the width of a halved illustration and the wrapping width of
// the texts below it.
constexpr float kCellWidth = 640 * kIllustScale;
constexpr float kMargin = 16;
constexpr float kGap = 6;
/// Larger sheets are refused rather than allocated.
constexpr float kMaxSide = 16384;
// A second limit besides the side: at the full 16384 pixels of width, a sheet may be only 4096
// high.
constexpr float kMaxPixels = 64.0f * 1024 * 1024;

constexpr Color4B kBackground{38, 38, 44, 255};
constexpr Color4B kText{255, 255, 255, 255};
constexpr Color4B kHint{255, 226, 150, 255};
constexpr Color4B kProblem{255, 110, 110, 255};
constexpr Color4B kRectFill{80, 255, 120, 60};
constexpr Color4B kRectEdge{80, 255, 120, 255};
constexpr Color4B kMissEdge{255, 220, 0, 255};
constexpr std::uint8_t kMissOpacity = 150;

/// A box with a fill and a solid edge, in its parent's units: the answer rectangle, and the
/// square the answer rule judges around the marker that misses.
class Box : public Node {
public:
    static Box* create(Size size, Color4B fill, Color4B edge) {
        return Node::createWith<Box>(size, fill, edge);
    }
    bool init(Size size, Color4B fill, Color4B edge) {
        setContentSize(size);
        fill_ = fill;
        edge_ = edge;
        return true;
    }
    void draw(engine::Renderer& renderer, const engine::Transform& toWorld) override {
        const Size size = getContentSize();
        constexpr float kEdge = 4; // two frame pixels at half size
        // The square around the missing marker passes a fill with alpha 0, which leaves the image
        // under it untouched.
        if (fill_.a > 0) renderer.drawRect(size, toWorld, fill_);
        // The four strips lie inside the box, so its outer border is exactly the given size.
        const struct {
            float x, y, w, h;
        } edges[] = {{0, 0, size.width, kEdge},
                     {0, size.height - kEdge, size.width, kEdge},
                     {0, 0, kEdge, size.height},
                     {size.width - kEdge, 0, kEdge, size.height}};
        for (const auto& e : edges)
            renderer.drawRect(Size(e.w, e.h), toWorld * engine::Transform{1, 0, 0, 1, e.x, e.y},
                              edge_);
    }

private:
    friend class engine::Node;
    Box() = default;
    Color4B fill_, edge_;
};

/// Nodes of one cell laid out from its top edge downwards.
class Column {
public:
    explicit Column(float width = kCellWidth) : cell_(Node::create()), width_(width) {}
    Node* cell() const { return cell_; }

    /// Adds `node` (centre anchor) below what is there, `gap` units lower.
    void add(Node* node, float gap = kGap) {
        // A node that could not be created takes no space, not even its gap.
        if (!node) return;
        cursor_ += gap;
        // The scaled size is what counts: an illustration of 640 × 800 at half scale takes up 400
        // units of height.
        const Size size = node->getContentSize() * node->getScale();
        placed_.push_back({node, cursor_ + size.height / 2});
        cursor_ += size.height;
        cell_->addChild(node);
    }
    void addText(const std::string& text, float fontSize, Color4B colour) {
        if (!text.empty()) add(Utility::createCustomLabel(text, fontSize, width_, colour));
    }
    /// Height of the cell; positions are final once the row's height is known.
    float height() const { return cursor_; }
    // Turns distances from the top into positions from the bottom: a centre 16 units down in a
    // cell 100 high lands at y 84. Given the height of the row rather than its own, a shorter cell
    // lines up with its neighbours at the top.
    void finish(float cellHeight) {
        for (const auto& [node, centreFromTop] : placed_)
            node->setPosition(width_ / 2, cellHeight - centreFromTop);
        cell_->setContentSize(Size(width_, cellHeight));
    }

private:
    // A plain pointer that holds no reference: renderContactSheet adds the cell to the sheet,
    // which keeps it alive while the Column is in use.
    Node* cell_;
    float width_;
    float cursor_ = 0;
    std::vector<std::pair<Node*, float>> placed_;
};

/// What is drawn of a point or rectangle in illustration units: at most a marker's width
/// beyond the illustration, so that no catalogue value, however large, reaches the renderer.
Vec2 drawable(Vec2 p) {
    // With a width of 640, an x of 5000 is drawn at 740 and one of -300 at -100.
    constexpr float kBeyond = 100;
    return Vec2(std::clamp(p.x, -kBeyond, kIllustSize.width + kBeyond),
                std::clamp(p.y, -kBeyond, kIllustSize.height + kBeyond));
}

/// The illustration, stretched to 640 × 800 when it has another size (a problem the checks
/// report), or a grey box when it is missing; over it the rectangle and both markers, in
/// illustration units.
Node* illustration(const StageManager::StageData& stage, const StageManager::SectionData& q) {
    auto* space =
        engine::ColorLayer::create(Color4B{90, 90, 90, 255}, kIllustSize.width, kIllustSize.height);
    // Column places nodes by their centre, so the anchor has to be in the middle and has to count
    // for the position.
    space->setAnchorPoint(Vec2(0.5f, 0.5f));
    space->setAnchorAffectsPosition(true);
    space->setScale(kIllustScale);
    if (engine::Sprite* illust = engine::Sprite::create("image/illust/" + stage.illust)) {
        const Size size = illust->getContentSize();
        illust->setAnchorPoint(Vec2(0, 0));
        // An image 320 wide gets a factor of 2. The lower bound of 1 keeps an empty image from
        // dividing by zero.
        illust->setScaleX(kIllustSize.width / std::max(1.0f, size.width));
        illust->setScaleY(kIllustSize.height / std::max(1.0f, size.height));
        space->addChild(illust);
    }
    const AnswerRect rect{q.answerPoint, q.answerSize};
    const Vec2 low = drawable(Vec2(rect.left(), rect.bottom()));
    const Vec2 high = drawable(Vec2(rect.right(), rect.top()));
    // Both corners are clamped separately, so a rectangle from x 900 to 1000 collapses to width 0
    // at 740. A negative size would put `high` below `low` and is drawn as 0 as well.
    Box* outline = Box::create(Size(std::max(0.0f, high.x - low.x), std::max(0.0f, high.y - low.y)),
                               kRectFill, kRectEdge);
    outline->setPosition(low);
    space->addChild(outline);
    // Without the marker image the rectangle is still drawn, but neither marker nor the judged
    // square, since the nearest miss depends on the marker's size.
    if (engine::Sprite* centre = engine::Sprite::create("image/play/maru.png")) {
        centre->setPosition(drawable(rect.centre));
        space->addChild(centre);
        const Size marker = centre->getContentSize();
        const Vec2 at = drawable(nearestMiss(rect, marker));
        engine::Sprite* miss = engine::Sprite::create("image/play/maru.png");
        miss->setPosition(at);
        miss->setOpacity(kMissOpacity);
        space->addChild(miss);
        Box* judged = Box::create(marker, Color4B{0, 0, 0, 0}, kMissEdge);
        // The box is placed by its lower left corner, the sprite by its centre; half the marker's
        // size makes them coincide.
        judged->setPosition(at.x - marker.width / 2, at.y - marker.height / 2);
        space->addChild(judged);
    }
    return space;
}

// Joins the matching problems, one per line. The match is exact, so a stage's own problems
// (question 0) do not show up in its question cells. With no match the text is empty, which
// addText and textRow skip without leaving a gap.
std::string problemText(const Problems& problems, int stage, int question) {
    std::string text;
    for (const Problem& p : problems) {
        if (p.stage != stage || p.question != question) continue;
        if (!text.empty()) text += "\n";
        text += "✕ " + p.what;
    }
    return text;
}

// `s` and `q` count from 1, as in the problems, hence the -1 for the index. The fixed label before
// the hint means that its line appears even when the hint is empty.
Column questionCell(const StageManager::StageData& stage, int s, int q, const Problems& problems) {
    const StageManager::SectionData& section = stage.sections[std::size_t(q) - 1];
    Column column;
    column.addText(std::to_string(s) + "-" + std::to_string(q) + "  " + section.sectionName, 16,
                   kText);
    column.add(illustration(stage, section));
    column.addText(section.question, 14, kText);
    column.addText("ヒント: " + section.hint, 14, kHint);
    column.addText(problemText(problems, s, q), 13, kProblem);
    return column;
}

struct Row {
    std::vector<Column> cells;
    // Height of the tallest cell; all cells of the row are finished with it.
    float height = 0;
};

} // namespace

bool renderContactSheet(const std::vector<StageManager::StageData>& stages,
                        const Problems& problems, const std::string& title,
                        const std::string& outPath, std::string& error) {
    // SDL reads this hint when a texture is created, so it is set before anything is loaded.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Starting at 1 gives an empty catalogue room for its title and keeps `columns - 1` from
    // wrapping around.
    std::size_t columns = 1;
    for (const auto& stage : stages)
        columns = std::max(columns, stage.sections.size());
    const float width = kMargin * 2 + float(columns) * kCellWidth + float(columns - 1) * kMargin;
    // Tested before any node is built. 48 questions in a stage give 32 + 48 × 320 + 47 × 16 =
    // 16144 and pass; 49 give 16480 and are refused.
    if (width > kMaxSide) {
        error =
            "the sheet would be " + std::to_string(int(width)) + " pixels wide, too wide to draw";
        return false;
    }
    engine::RefPtr<Node> sheet(Node::create());

    // Rows top-down: the sheet's title and catalogue-wide problems, then one row per stage
    // with its own problems under the stage's title.
    std::vector<Row> rows;
    // Adds a row of one cell that spans the sheet between its margins, so long titles and problem
    // texts wrap at the full width and not at that of a question.
    auto textRow = [&](const std::string& text, float fontSize, Color4B colour) {
        if (text.empty()) return;
        Row row;
        Column column(width - kMargin * 2);
        column.addText(text, fontSize, colour);
        row.height = column.height();
        sheet->addChild(column.cell());
        row.cells.push_back(std::move(column));
        rows.push_back(std::move(row));
    };
    textRow(title, 22, kText);
    textRow(problemText(problems, 0, 0), 16, kProblem);
    for (std::size_t s = 0; s < stages.size(); ++s) {
        const int place = int(s) + 1;
        textRow("FILE " + std::to_string(place) + "  " + stages[s].stageName + "  (" +
                    stages[s].illust + ")",
                20, kText);
        textRow(problemText(problems, place, 0), 14, kProblem);
        Row row;
        for (std::size_t q = 0; q < stages[s].sections.size(); ++q) {
            Column column = questionCell(stages[s], place, int(q) + 1, problems);
            sheet->addChild(column.cell());
            row.height = std::max(row.height, column.height());
            row.cells.push_back(std::move(column));
        }
        // A stage without questions keeps its title row but adds no empty row.
        if (!row.cells.empty()) rows.push_back(std::move(row));
    }

    // One margin at the top and one after each row, the same steps that `top` takes below.
    float height = kMargin;
    for (const Row& row : rows)
        height += row.height + kMargin;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        error = "the sheet would be " + std::to_string(int(width)) + " × " +
                std::to_string(int(height)) + " pixels, too large to draw";
        engine::AutoreleasePool::drain();
        return false;
    }
    float top = kMargin;
    for (Row& row : rows) {
        float x = kMargin;
        for (Column& column : row.cells) {
            column.finish(row.height);
            // `top` counts downwards, the position upwards to the cell's lower edge: in a sheet
            // 500 high, a row of 100 at top 16 sits at y 384.
            column.cell()->setPosition(x, height - top - row.height);
            x += kCellWidth + kMargin;
        }
        top += row.height + kMargin;
    }

    std::unique_ptr<engine::Renderer> renderer =
        engine::Renderer::createHeadless(Size(width, height));
    bool saved = false;
    if (!renderer) {
        error = "cannot create a renderer of " + std::to_string(int(width)) + " × " +
                std::to_string(int(height)) + " pixels";
    } else {
        engine::View view;
        // Frame and design size are equal, so one sheet unit is one pixel.
        view.setFrameSize(Size(width, height));
        view.setDesignResolutionSize(Size(width, height));
        renderer->beginFrame(view);
        engine::RefPtr<engine::ColorLayer> background(
            engine::ColorLayer::create(kBackground, width, height));
        background->visit(*renderer, engine::Transform::identity());
        sheet->visit(*renderer, engine::Transform::identity());
        renderer->endFrame();
        saved = renderer->saveScreenshot(outPath);
        if (!saved) error = "cannot write " + outPath;
    }
    // The pool and the sheet are let go while the renderer still exists. The texture cache
    // outlives this call, so it is emptied to keep a later sheet from finding images loaded for
    // this renderer.
    engine::AutoreleasePool::drain();
    sheet.reset();
    renderer.reset();
    engine::TextureCache::getInstance().clear();
    return saved;
}

} // namespace catalogue
