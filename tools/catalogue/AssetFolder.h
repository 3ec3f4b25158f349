// AssetFolder: points the engine's file lookup at one asset folder, the way the game sees its
// assets, and reads image sizes through that lookup. Every check and the contact sheet find
// images and the font through it, so a name the tool accepts is a name the game finds.
#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>

namespace catalogue {

/// Makes `folder` the asset root with no further search paths (names such as
/// "image/illust/stage01.png" resolve against it), and starts SDL's image and font readers.
/// False when `folder` is not a directory.
bool useAssetFolder(const std::string& folder);

/// The asset folder a catalogue belongs to when none is given: the folder above the one that
/// holds it (a catalogue lives in <assets>/data/).
std::string defaultAssetFolder(const std::string& cataloguePath);

/// Pixel size of the image `name` under the asset root; nullopt when it is missing or does
/// not decode.
std::optional<engine::Size> imageSize(const std::string& name);

} // namespace catalogue
