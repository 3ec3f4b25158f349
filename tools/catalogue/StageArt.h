// StageArt: the source drawing of one illustration (assets-src/stages/stageNN.svg) taken apart
// for the checks. Question N's evidence is the nested <svg id="qN" x y width height>, whose
// viewport is its answer rectangle. Every other drawn element is an object a player may tap,
// except those of class "setting": the room itself, its walls, floor and the furniture the
// objects stand or lie on.
#pragma once

#include "AnswerRectangles.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace pugi {
class xml_document;
}

namespace catalogue {

/// The deepest nesting of elements (the root counts 1) and the most elements an art source
/// may have. The drawing library refuses a document nested deeper than 256; the checks walk and
/// copy the tree level by level, and 20,000 levels overflowed the stack.
inline constexpr int kMaxArtDepth = 256;
inline constexpr std::size_t kMaxArtElements = 1000000;

class StageArt {
public:
    /// The drawing in `path`; nullopt, with the reason in `error`, when it cannot be read, is
    /// not XML, or nests deeper or holds more elements than the bounds above.
    static std::optional<StageArt> read(const std::string& path, std::string& error);

    StageArt(StageArt&&) noexcept;
    StageArt& operator=(StageArt&&) noexcept;
    ~StageArt();

    /// The viewport of question `question`'s evidence in illustration units (y up, see
    /// AnswerRectangles); nullopt when there is no such element or its geometry is not numbers.
    std::optional<AnswerRect> evidenceRect(int question) const;

    /// The whole document with nothing drawn but that evidence (definitions kept).
    std::string evidenceAlone(int question) const;

    /// The whole document without that evidence and without the setting: everything else a
    /// player could take for it, the other questions' evidence included.
    std::string otherObjects(int question) const;

private:
    StageArt();
    std::unique_ptr<pugi::xml_document> doc_;
};

} // namespace catalogue
