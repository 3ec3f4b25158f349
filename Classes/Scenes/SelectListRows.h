// SelectListRows: the container of a list's rows. It remembers each row as built (its data,
// its sprite, its mark, and the vertical extent of the row with everything on it), so that
// a build with the same rows keeps them and one with some changed rows replaces only those,
// and it walks only the rows that reach the clip: a list of thousands of rows costs a frame
// what the rows on screen cost.
#pragma once

#include "Scenes/SelectList.h"

#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <functional>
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

    /// Runs `press()` on the mark of each row in `rows` (ascending indexes), the row with index
    /// i `stagger` × i seconds of running time from now, as if each had been given a delay of
    /// that length followed by the action; in place of any pressing started before. One clock
    /// for all, so rows waiting their turn cost nothing per frame.
    void pressInTurn(std::vector<std::size_t> rows, float stagger,
                     std::function<engine::Action*()> press);
    void update(float dt) override;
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
    std::vector<Built> built_;
    std::unordered_map<const engine::Node*, std::size_t> indexOf_; ///< cell -> row
    std::vector<std::size_t> toPress_; ///< rows whose mark is pressed in turn
    std::size_t nextToPress_ = 0;
    double pressClock_ = 0; ///< running time since pressInTurn
    double nextDue_ = -1;   ///< when the next row is pressed; below 0: not known yet
    float stagger_ = 0;
    std::function<engine::Action*()> press_;
    /// The rows walked in the frame drawn `walkedFrame_`: [walkedBegin_, walkedEnd_).
    std::uint64_t walkedFrame_ = 0;
    std::size_t walkedBegin_ = 0, walkedEnd_ = 0;
    Built measure(const Row& row, engine::Sprite* cell, engine::Sprite* mark) const;
};

} // namespace SelectList
