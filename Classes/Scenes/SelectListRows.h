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
    /// The rows walked in the frame drawn `walkedFrame_`: [walkedBegin_, walkedEnd_).
    std::uint64_t walkedFrame_ = 0;
    std::size_t walkedBegin_ = 0, walkedEnd_ = 0;
    Built measure(const Row& row, engine::Sprite* cell, engine::Sprite* mark) const;
};

} // namespace SelectList
