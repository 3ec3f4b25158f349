// ImageSize: the width and height an image file declares in its header, read without decoding
// it, so that an image too large to draw is refused before its pixels are allocated (a
// 30000 x 30000 PNG is 3.6 GB decoded). The largest side the game loads lives here too.
#pragma once

#include <string>

namespace engine {

/// Largest width or height of an image the game loads, in pixels, unless the renderer's
/// textures are smaller: 8192 (256 MiB of ARGB at most).
constexpr int kMaxImageSide = 8192;

/// The largest side an image may have now: kMaxImageSide, or less once a renderer said so.
int maxImageSide();
/// Lowers maxImageSide() to `pixels`, a renderer's largest texture side (0 or more than the
/// cap leaves it). Safe on any thread.
void limitImageSide(int pixels);

/// Reads the size a PNG or JPEG file declares; false for another format, a file that cannot
/// be read, or a header cut short.
bool readImageSize(const std::string& fullPath, int& width, int& height);

} // namespace engine
