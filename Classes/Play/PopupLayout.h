// Helpers for building the play screen and its popups element by element. Positions are
// centres in the parent's coordinates, computed from the elements' own (unscaled) content
// sizes. An element whose image or font could not be loaded is null or empty; these helpers
// let the layout go on without it instead of crashing, so a missing file only leaves a gap.
#pragma once

#include "engine/core/Math.h"

#include <string>

/// Images several popups share.
namespace popup_image {
inline constexpr const char* kCard = "image/play/popup_big_bg.png"; ///< the large card
inline constexpr const char* kCloseOff = "image/play/btn_hint_close_off.png";
inline constexpr const char* kCloseOn = "image/play/btn_hint_close_on.png";
/// Full-screen backdrops of the results, also the stage-title plate of the question card.
inline constexpr const char* kClearBackdrop = "image/result/clear/clear_bg.png";
inline constexpr const char* kMissBackdrop = "image/result/miss/miss_bg.png";
} // namespace popup_image

namespace engine {
class Label;
class Node;
class Sprite;
} // namespace engine

/// Content size of `node`; zero for null.
engine::Size sizeOf(const engine::Node* node);

/// Positions `child` (its centre, in `parent`'s coordinates) and adds it to `parent` on top of
/// the children already there. Does nothing for a null child; a null parent gets nothing added.
void place(engine::Node* parent, engine::Node* child, float x, float y);

/// Places `child` at the centre of `parent` (half its content size) and adds it.
void placeAtCentre(engine::Node* parent, engine::Node* child);

/// A sprite of the image at `path`; an empty sprite (zero size, draws nothing) when the image
/// is missing or unreadable (the engine logs the file name).
engine::Sprite* loadSprite(const std::string& path);

/// loadSprite(path) placed at the centre of `parent` and added to it.
engine::Sprite* addSpriteAtCentre(engine::Node* parent, const std::string& path);

/// A white label in the game's font, lines at most `width` units wide and left-aligned, or
/// centred. Null when the font cannot be opened.
engine::Label* createWhiteLabel(const std::string& text, float fontSize, float width);
engine::Label* createCentredLabel(const std::string& text, float fontSize, float width);

/// Gives a popup layer the visible size and makes its anchor, the centre, count for
/// positioning, so that the opener places it by its centre.
void fillScreenCentred(engine::Node* popup);

/// Makes `popup` modal: a one-by-one touch listener with the popup's scene-graph priority that
/// claims and swallows every touch, so nothing below the popup receives touches while it is
/// shown. The popup's own buttons are drawn above it and are asked first.
void swallowAllTouches(engine::Node* popup);
