// Files: asset lookup through search paths and whole-file reading, plus the writable folder.
// A name is looked up in each search path in the order they were added, then in the asset
// root itself; absolute paths are used as they are. Files are read through SDL's reader
// (SDL_RWops), which serves a desktop folder, a browser's packaged file system and a phone's
// packaged assets alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    static Files& getInstance();

    /// The folder that relative search paths and names are resolved against.
    void setAssetRoot(const std::string& folder);
    const std::string& getAssetRoot() const { return root_; }
    /// Appends a search path (relative to the asset root, or absolute).
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void clearSearchPaths() {
        searchPaths_.clear();
        ++generation_;
    }
    /// Changes whenever the root or the search paths change: a name resolved before may now
    /// resolve to another file (caches keyed by name start afresh).
    std::uint64_t getLookupGeneration() const { return generation_; }

    /// Absolute path of an existing file, or empty when it is nowhere on the search paths.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    /// The whole file as bytes; nullopt when missing, unreadable or larger than `maxBytes`.
    std::optional<std::string> getContents(const std::string& name,
                                           std::size_t maxBytes = 64u << 20) const;

    /// Folder where the game may write (the key-value store lives there); created on demand.
    /// Ends with '/'. Unset: defaultWritablePath() of the process's environment.
    void setWritablePath(const std::string& folder) { writable_ = folder; }
    std::string getWritablePath() const;

    /// The player's data folder when none is given: $XDG_DATA_HOME/velvane (an absolute
    /// XDG_DATA_HOME only, as the XDG rules say), else $HOME/.local/share/velvane, else the
    /// same under the home folder of the user's account, else "velvane-data" in the working
    /// folder. `environment` looks up a variable (null when unset).
    static std::string
    defaultWritablePath(const std::function<const char*(const char*)>& environment);

private:
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
    std::string writable_;
    std::uint64_t generation_ = 0;
};

} // namespace engine
