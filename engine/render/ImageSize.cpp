/*
 * Reads an image's declared width and height by parsing header bytes, and holds a process-wide cap
 * on image sides. The file is tried as PNG first, then rewound and walked segment by segment as
 * JPEG. The cap is a separate atomic that starts at kMaxImageSide and can only fall; reading a
 * size does not consult it, so comparing the two is left to the caller.
 */
#include "engine/render/ImageSize.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace engine {

namespace {

std::atomic<int>& sideLimit() {
    static std::atomic<int> limit{kMaxImageSide};
    return limit;
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool readBytes(std::FILE* file, unsigned char* out, std::size_t count) {
    return std::fread(out, 1, count, file) == count;
}

std::uint32_t bigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

/// A PNG's size, from its first chunk (IHDR), which must follow the signature.
bool pngSize(std::FILE* file, int& width, int& height) {
    unsigned char head[24];
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!readBytes(file, head, sizeof head)) return false;
    for (int i = 0; i < 8; ++i)
        if (head[i] != kSignature[i]) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    const std::uint32_t w = bigEndian(head + 16, 4), h = bigEndian(head + 20, 4);
    // Clamped because a declared value above INT32_MAX could turn negative as an int and slip
    // under an upper limit.
    width = w > INT32_MAX ? INT32_MAX : static_cast<int>(w);
    height = h > INT32_MAX ? INT32_MAX : static_cast<int>(h);
    return true;
}

/// A JPEG's size, from its first start-of-frame segment; the segments before it are skipped by
/// their lengths.
bool jpegSize(std::FILE* file, int& width, int& height) {
    unsigned char marker[2];
    if (!readBytes(file, marker, 2) || marker[0] != 0xFF || marker[1] != 0xD8) return false;
    for (;;) {
        if (!readBytes(file, marker, 2) || marker[0] != 0xFF) return false;
        const unsigned char kind = marker[1];
        if (kind == 0xFF) { // fill byte: the marker follows
            // The second 0xFF may itself start the marker, so it goes back to be read as marker[0]
            // on the next pass.
            std::ungetc(0xFF, file);
            continue;
        }
        if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD7)) continue; // no length
        if (kind == 0xD9 || kind == 0xDA) return false; // end, or scan data before any frame
        unsigned char length[2];
        if (!readBytes(file, length, 2)) return false;
        const std::uint32_t size = bigEndian(length, 2);
        // The length counts its own two bytes; a smaller value would make the seek below go
        // backwards.
        if (size < 2) return false;
        // C4, C8 and CC lie inside the range but are not frame headers.
        const bool frame =
            kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (frame) {
            unsigned char header[5]; // precision, height, width
            if (size < 7 || !readBytes(file, header, sizeof header)) return false;
            // Height comes before width here; bytes 04 38 give 4 × 256 + 56 = 1080.
            height = static_cast<int>(bigEndian(header + 1, 2));
            width = static_cast<int>(bigEndian(header + 3, 2));
            return true;
        }
        if (std::fseek(file, static_cast<long>(size) - 2, SEEK_CUR) != 0) return false;
    }
}

} // namespace

int maxImageSide() {
    return sideLimit().load();
}

void limitImageSide(int pixels) {
    if (pixels <= 0) return;
    int current = sideLimit().load();
    // A failed exchange reloads `current`, so if another thread has set 2048 meanwhile, a call
    // with 4096 stops instead of raising it.
    while (pixels < current && !sideLimit().compare_exchange_weak(current, pixels)) {
    }
}

bool readImageSize(const std::string& fullPath, int& width, int& height) {
    const File file(std::fopen(fullPath.c_str(), "rb"), std::fclose);
    if (!file) return false;
    if (pngSize(file.get(), width, height)) return true;
    std::rewind(file.get());
    return jpegSize(file.get(), width, height);
}

} // namespace engine
