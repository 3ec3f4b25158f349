// FontCache (engine-internal): TrueType fonts opened once per file and pixel size, kept open
// for the rest of the run.
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    /// The font `fullPath` at `pixelSize`; null (and one log line naming the file) when it
    /// cannot be opened.
    static TTF_Font* get(const std::string& fullPath, int pixelSize);
    /// Full path of a font name on the search paths; empty (and one log line) when missing.
    static std::string resolve(const std::string& name);
};

} // namespace engine
