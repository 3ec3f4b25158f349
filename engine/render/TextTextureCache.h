// TextTextureCache (engine-internal): the textures of rendered label texts, keyed by everything
// that decides their pixels (font, size, box, alignment, line height, text). Labels showing the
// same text in the same box share one texture, so rebuilding a list of rows renders nothing
// new. The least recently used entries go once the cache holds more than its budget.
#pragma once

#include <list>
#include <string>
#include <unordered_map>

namespace engine {

class Texture;

class TextTextureCache {
public:
    static TextTextureCache& getInstance();
    /// The texture stored under `key` (not retained for the caller), or null.
    Texture* find(const std::string& key);
    /// Stores `texture` (retained) under `key`.
    void put(const std::string& key, Texture* texture);
    void clear();
    std::size_t size() const { return entries_.size(); }
    ~TextTextureCache();

    /// Pixel bytes the cache may keep (a text's pixels are held once, by the renderer). Texts
    /// shown keep their textures anyway (their labels hold them); the budget is for texts no
    /// label shows now: room for the texts of a popup closed and opened again, some 6 row labels
    /// or 2 explanations. Older texts go first, so that memory stops growing after the first
    /// stage.
    static constexpr std::size_t kBudgetBytes = 512u << 10;

private:
    using Entry = std::pair<std::string, Texture*>;
    std::list<Entry> entries_; ///< Most recently used first.
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

} // namespace engine
