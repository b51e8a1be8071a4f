/*
 * Owns the directory tree from an invisible node above "/" down, plus an id-to-node map through
 * which work finished off the window's thread finds its node, or learns it is gone. makeChild
 * enters each new node in the map. Because the map holds raw pointers, nodes leaving the tree lose
 * their ids through forget, and replaceChildren hands back the children it did not keep.
 */
#include "directory_tree/directory_nodes.h"

#include "directory_tree/directory_node.h"

#include <algorithm>
#include <vector>

DirectoryNodes::DirectoryNodes()
    : root(std::make_unique<DirectoryNode>())
{
    root->read = true;
    root->children.push_back(makeChild(root.get(), "/"));
    // makeChild gave "/" depth 1; set back to 0, it matches the invisible node, and pathOf's loops
    // stop at it.
    root->children.front()->depth = 0;
}

DirectoryNodes::~DirectoryNodes() = default;

std::unique_ptr<DirectoryNode> DirectoryNodes::makeChild(DirectoryNode* parent, const QString& name)
{
    auto child = std::make_unique<DirectoryNode>();
    // Ids start at 1 and only grow, so none is reused; the invisible node keeps id 0 outside the
    // map.
    child->id = nextNodeId++;
    child->name = name;
    child->parent = parent;
    // Row stays 0 here; appendChild sets it from the child's place among its siblings.
    child->depth = parent->depth + 1;
    nodesById.emplace(child->id, child.get());
    return child;
}

void DirectoryNodes::forget(const DirectoryNode* node)
{
    // An explicit stack, not recursion, so ways tens of thousands of levels deep fit; the nodes
    // themselves stay in the tree.
    std::vector<const DirectoryNode*> pending{node};
    while (!pending.empty()) {
        const DirectoryNode* gone = pending.back();
        pending.pop_back();
        nodesById.erase(gone->id);
        for (const auto& child : gone->children)
            pending.push_back(child.get());
    }
}

DirectoryNode* DirectoryNodes::fileSystemRoot() const
{
    return root->children.front().get();
}

DirectoryNode* DirectoryNodes::find(quint64 id) const
{
    const auto found = nodesById.find(id);
    return found == nodesById.end() ? nullptr : found->second;
}

DirectoryNode* DirectoryNodes::nearest(const QString& path) const
{
    DirectoryNode* node = fileSystemRoot();
    // SkipEmptyParts makes "//usr/" walk as "/usr"; for "/usr/lib/x" with only usr known, the walk
    // stops at usr.
    for (const QString& step : path.split('/', Qt::SkipEmptyParts)) {
        const auto child =
            std::find_if(node->children.begin(), node->children.end(),
                         [&](const auto& candidate) { return candidate->name == step; });
        if (child == node->children.end())
            break;
        node = child->get();
    }
    return node;
}

QString DirectoryNodes::pathOf(const DirectoryNode* node)
{
    if (node->depth == 0)
        return QStringLiteral("/");
    // Built in place: paths thousands of levels deep are asked for often.
    qsizetype length = 0;
    // For /usr/lib: length is 1+3 + 1+3 = 8, then the second pass writes "lib", '/', "usr", '/'
    // backwards from the end.
    for (const DirectoryNode* step = node; step->depth > 0; step = step->parent)
        length += 1 + step->name.size();
    QString path(length, Qt::Uninitialized);
    QChar* end = path.data() + length;
    for (const DirectoryNode* step = node; step->depth > 0; step = step->parent) {
        end -= step->name.size();
        std::copy(step->name.begin(), step->name.end(), end);
        *--end = QLatin1Char('/');
    }
    return path;
}

int DirectoryNodes::listingsReadBelow(const DirectoryNode* top)
{
    int listings = 0;
    std::vector<const DirectoryNode*> pending{top};
    while (!pending.empty()) {
        const DirectoryNode* node = pending.back();
        pending.pop_back();
        listings += node->timesListed;
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
    return listings;
}

void DirectoryNodes::addChildren(DirectoryNode* node, const QStringList& names,
                                 const QStringList& unlisted)
{
    node->children.reserve(names.size());
    // Rows count from the children already there, hence the rule that node has none yet.
    for (const QString& name : names)
        appendChild(node, makeChild(node, name), unlisted);
}

void DirectoryNodes::appendChild(DirectoryNode* node, std::unique_ptr<DirectoryNode> child,
                                 const QStringList& unlisted)
{
    child->row = static_cast<int>(node->children.size());
    child->listed = !unlisted.contains(child->name);
    node->children.push_back(std::move(child));
}

DirectoryNodes::ChildrenByName DirectoryNodes::replaceChildren(DirectoryNode* node,
                                                               const QStringList& names,
                                                               const QStringList& unlisted)
{
    ChildrenByName previous;
    for (auto& child : node->children)
        previous.emplace(child->name, std::move(child));
    node->children.clear();
    node->children.reserve(names.size());
    for (const QString& name : names) {
        std::unique_ptr<DirectoryNode> child;
        // A kept child keeps its id, descendants and read state; appendChild resets only row and
        // listed.
        if (const auto found = previous.find(name); found != previous.end()) {
            child = std::move(found->second);
            previous.erase(found);
        } else {
            child = makeChild(node, name);
        }
        appendChild(node, std::move(child), unlisted);
    }
    node->childrenVersion = newChildrenVersion();
    // The children no name matched; their ids stay in the map until forgotten.
    return previous;
}
