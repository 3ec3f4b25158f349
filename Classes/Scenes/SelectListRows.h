// SelectListRows: the container of a list's rows. It remembers each row as built (its data,
// its sprite, its mark, and the vertical extent of the row with everything on it), so that
// a build with the same rows keeps them and one with some changed rows replaces only those,
// and it walks only the rows that reach the clip: a list of thousands of rows costs a frame
// what the rows on screen cost. It presses the rows' stamps itself, by one clock: a stamp
// shows each frame as an animation started at its time would, but a row out of view is given
// its frame only when it comes into view.
#pragma once

#include "Scenes/SelectList.h"

#include "engine/core/Actions.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace SelectList {

class Rows : public engine::Layer {
public:
    static Rows* create();

    struct Built {
        Row row;
        engine::Sprite* cell = nullptr; ///< a child of this container
        engine::Sprite* mark = nullptr; ///< the lock or stamp on the cell, or null
        float bottom = 0, top = 0;      ///< extent of the cell and its children, this space
    };
    const std::vector<Built>& getBuilt() const { return built_; }

    /// Adds the row's sprite (already decorated; `mark` on it) as the next row, top first.
    void addRow(const Row& row, engine::Sprite* cell, engine::Sprite* mark);
    /// Puts `cell` in the place of row `index`, which goes.
    void replaceRow(std::size_t index, const Row& row, engine::Sprite* cell, engine::Sprite* mark);

    /// What pressing a stamp shows: its frames, each for `secondsPerFrame`, the last kept.
    struct Stamp {
        engine::Animate::Frames frames;
        float secondsPerFrame = 0;
    };
    /// Presses the stamp on the mark of each row in `rows` (ascending indexes), the row with
    /// index i `stagger` × i seconds of running time from now (this frame's time): from then
    /// on its mark shows what an animation of `stamp` started then would show, in place of
    /// any pressing started before. One clock for all, stepped only as something is due, so
    /// rows waiting their turn cost nothing per frame, and a mark out of view is not touched
    /// until it comes into view.
    void pressInTurn(std::vector<std::size_t> rows, float stagger, Stamp stamp);
    /// A container that enters again (taken over by another list) has walked no frame yet.
    void onEnter() override;

    /// Rows whose extent misses the clip are left out of the walk; anything else added to the
    /// container is walked as usual.
    void visit(engine::Renderer& renderer, const engine::Transform& parentToWorld) override;

protected:
    friend class engine::Node;
    Rows() = default;
    bool wasChildLeftOut(const engine::Node& child) const override;

private:
    /// A stamp being pressed: its row and the running time its animation starts at.
    struct Pressing {
        std::size_t row;
        double start;
    };
    /// What a row's mark shows of its stamp: frame `wanted` of the stamp is due, `shown` is on
    /// the mark (-1: the image it was given before the pressing).
    struct StampFrame {
        int wanted = -1, shown = -1;
    };
    /// One step of the pressing's clock; false once every stamp is pressed.
    bool advance(float dt);
    bool inViewLastFrame(std::size_t row) const;
    void show(std::size_t row, int frame);
    std::vector<Built> built_;
    std::unordered_map<const engine::Node*, std::size_t> indexOf_; ///< cell -> row
    std::vector<std::size_t> toPress_; ///< rows whose mark is pressed in turn
    std::size_t nextToPress_ = 0;
    double pressClock_ = 0; ///< running time since pressInTurn
    double nextWake_ = -1;  ///< until then no stamp is pressed nor shows a new frame
    float stagger_ = 0;
    Stamp stamp_;
    float stampSeconds_ = 0;          ///< the duration of the stamp's animation
    std::vector<Pressing> pressing_;  ///< pressed, their animation not over
    std::vector<StampFrame> stamps_;  ///< by row; empty when no row was pressed
    std::size_t stampsOutOfView_ = 0; ///< rows whose wanted frame is not shown
    /// The rows walked in the frame drawn `walkedFrame_`: [walkedBegin_, walkedEnd_).
    std::uint64_t walkedFrame_ = 0;
    std::size_t walkedBegin_ = 0, walkedEnd_ = 0;
    Built measure(const Row& row, engine::Sprite* cell, engine::Sprite* mark) const;
};

} // namespace SelectList
