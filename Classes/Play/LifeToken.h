// LifeToken: lets a callback that runs on a later frame (a host's answer, a queued share
// completion) find out whether the node it is bound to still exists, without keeping that node
// alive. The node owns a token for its whole life; the callback keeps a Watch of the node.
#pragma once

#include <memory>

class LifeToken {
public:
    std::weak_ptr<const void> watch() const { return alive_; }

private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>('\0');
};

/// A borrowed pointer to a node that owns a LifeToken (reached as `lifeToken()`); get() is null
/// once the node has been destroyed.
template <class T> class Watch {
public:
    Watch() = default;
    explicit Watch(T* node) : node_(node) {
        if (node) alive_ = node->lifeToken().watch();
    }
    T* get() const { return alive_.expired() ? nullptr : node_; }

private:
    T* node_ = nullptr;
    std::weak_ptr<const void> alive_;
};
