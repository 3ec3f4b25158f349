#include "engine/render/TextTextureCache.h"

#include "engine/render/Texture.h"

namespace engine {

TextTextureCache& TextTextureCache::getInstance() {
    static TextTextureCache cache;
    return cache;
}

Texture* TextTextureCache::find(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
}

void TextTextureCache::put(const std::string& key, Texture* texture) {
    if (!texture) return;
    texture->retain();
    auto found = index_.find(key);
    if (found != index_.end()) {
        found->second->second->release();
        found->second->second = texture;
        entries_.splice(entries_.begin(), entries_, found->second);
        return;
    }
    entries_.emplace_front(key, texture);
    index_[key] = entries_.begin();
    while (entries_.size() > kCapacity) {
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
}

TextTextureCache::~TextTextureCache() {
    clear();
}

} // namespace engine
