#include "engine/platform/Files.h"

#include "engine/platform/Log.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isRegularFile(const fs::path& path) {
#ifdef __ANDROID__
    // Packaged assets are no files of the file system; SDL's reader opens them by name.
    SDL_RWops* probe = SDL_RWFromFile(path.c_str(), "rb");
    if (probe) SDL_RWclose(probe);
    return probe != nullptr;
#else
    std::error_code ec;
    return fs::is_regular_file(path, ec);
#endif
}

// Full paths are absolute, so that a full path given back to the lookup finds the same file.
std::string absoluteText(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal().string();
}

/// The home folder of the user's account, empty when the account has none.
std::string accountHome() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return found->pw_dir;
}

} // namespace

std::string Files::defaultWritablePath(const std::function<const char*(const char*)>& environment) {
    const char* dataHome = environment("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute())
        return (fs::path(dataHome) / "velvane").string();
    const char* homeVariable = environment("HOME");
    const std::string home = homeVariable && *homeVariable ? homeVariable : accountHome();
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "velvane").string();
    return "velvane-data";
}

Files& Files::getInstance() {
    static Files files;
    return files;
}

void Files::setAssetRoot(const std::string& folder) {
    root_ = folder.empty() ? "." : folder;
    ++generation_;
}

void Files::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
    ++generation_;
}

std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    const fs::path file(name);
    if (file.is_absolute()) return isRegularFile(file) ? absoluteText(file) : std::string();
    const fs::path root(root_);
    for (const std::string& searchPath : searchPaths_) {
        // An absolute search path replaces the root when joined.
        const fs::path candidate = root / fs::path(searchPath) / file;
        if (isRegularFile(candidate)) return absoluteText(candidate);
    }
    const fs::path candidate = root / file;
    if (isRegularFile(candidate)) return absoluteText(candidate);
    return {};
}

std::optional<std::string> Files::getContents(const std::string& name, std::size_t maxBytes) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    // One reader for every platform: SDL's opens desktop files, a browser's packaged file
    // system and a phone's packaged assets alike.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        Log::print("Files: cannot read %s", path.c_str());
        return std::nullopt;
    }
    // Read in pieces rather than trusting the size on disk: the file may change under us. The
    // size on disk only sets the room asked for at once, so that a file read whole is held in
    // a block of its size (grown by appending it would be up to twice as large).
    std::string contents;
    const Sint64 onDisk = SDL_RWsize(file);
    if (onDisk > 0 && std::uint64_t(onDisk) <= maxBytes) contents.reserve(std::size_t(onDisk));
    char buffer[64 * 1024];
    bool tooLarge = false;
    std::size_t got = 0;
    SDL_ClearError(); // a read of 0 bytes is the end, or an error when SDL says so
    while ((got = SDL_RWread(file, buffer, 1, sizeof buffer)) > 0) {
        if (got > maxBytes - contents.size()) {
            tooLarge = true;
            break;
        }
        contents.append(buffer, got);
    }
    const bool failed = !tooLarge && *SDL_GetError() != '\0';
    SDL_RWclose(file);
    if (tooLarge) {
        Log::print("Files: %s is larger than %zu bytes; not read", path.c_str(), maxBytes);
        return std::nullopt;
    }
    if (failed) {
        Log::print("Files: error while reading %s", path.c_str());
        return std::nullopt;
    }
    return contents;
}

std::string Files::getWritablePath() const {
    std::string folder =
        writable_.empty() ? defaultWritablePath([](const char* name) { return std::getenv(name); })
                          : writable_;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::print("Files: cannot create %s: %s", folder.c_str(), ec.message().c_str());
    if (folder.back() != '/') folder += '/';
    return folder;
}

} // namespace engine
