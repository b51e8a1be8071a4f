#pragma once

#include <memory>
#include <vector>

// Destroys a tree node's descendants one at a time, never one call deeper for
// each level: a way tens of thousands of folders deep would otherwise take
// more stack than a thread has. Node owns its children in a member
// `children` of this same type; its destructor calls this.
template <typename Node> void destroyDescendants(std::vector<std::unique_ptr<Node>>& children)
{
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<Node> next = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<Node>& child : next->children)
            pending.push_back(std::move(child));
        next->children.clear();
    } // each goes with no children left
}
