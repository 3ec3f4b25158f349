/*
 * Keeps textures in a list ordered by use, with an index of iterators into it and a running byte
 * total. Finding or storing an entry moves it to the front; storing a new one then evicts from the
 * back.
 */
#include "engine/render/TextTextureCache.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {

std::size_t bytesOf(const Texture* texture) {
    // Counts four bytes per pixel: 256 x 512 makes 524288, exactly the budget.
    return std::size_t(texture->getWidth()) * std::size_t(texture->getHeight()) * 4;
}

} // namespace

TextTextureCache& TextTextureCache::getInstance() {
    static TextTextureCache cache;
    return cache;
}

Texture* TextTextureCache::find(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    // Splicing moves the node without invalidating its iterator, so index_ needs no update.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
}

void TextTextureCache::put(const std::string& key, Texture* texture) {
    if (!texture) return;
    // Retained before the old one is released, so storing the same texture again cannot free it.
    texture->retain();
    auto found = index_.find(key);
    if (found != index_.end()) {
        bytes_ -= bytesOf(found->second->second);
        found->second->second->release();
        found->second->second = texture;
        bytes_ += bytesOf(texture);
        entries_.splice(entries_.begin(), entries_, found->second);
        return;
    }
    entries_.emplace_front(key, texture);
    index_[key] = entries_.begin();
    bytes_ += bytesOf(texture);
    // The newest entry always stays, however large it is.
    while (bytes_ > kBudgetBytes && entries_.size() > 1) {
        bytes_ -= bytesOf(entries_.back().second);
        // The index goes first, as its key is read from the entry.
        index_.erase(entries_.back().first);
        entries_.back().second->release();
        entries_.pop_back();
    }
}

void TextTextureCache::clear() {
    for (auto& entry : entries_)
        entry.second->release();
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

TextTextureCache::~TextTextureCache() {
    clear();
}

} // namespace engine
