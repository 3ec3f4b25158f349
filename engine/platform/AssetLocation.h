// AssetLocation: where a desktop program finds the game's assets when it is not told, from
// its own location and never from the working folder. An installed program looks in its
// prefix's share/velvane (the build setting kInstalledAssets, relative to the program's
// folder, so a moved prefix still works); a program in the build tree finds the `assets` link
// that the build puts beside it, pointing at the source tree's assets.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// The folders looked in, in order, for a program in `programFolder`.
std::vector<std::string> assetFolderCandidates(const std::string& programFolder);
/// The first candidate that is a folder; empty when none is.
std::string findAssetFolder(const std::string& programFolder);
/// The folder of the running program (SDL_GetBasePath); empty when it cannot be told.
std::string programFolder();

} // namespace engine
