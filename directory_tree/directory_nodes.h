#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

struct DirectoryNode;

// The directories of the tree, from a node above "/" down: each found by its
// id, the name that work done off the window's thread knows it by.
class DirectoryNodes {
public:
    using ById = std::unordered_map<quint64, DirectoryNode*>;
    // The children before a change, by name: those that replaceChildren did
    // not keep, which live on until the view no longer refers to them.
    using ChildrenByName = std::unordered_map<QString, std::unique_ptr<DirectoryNode>>;

    DirectoryNodes();
    ~DirectoryNodes();
    DirectoryNodes(const DirectoryNodes&) = delete;
    DirectoryNodes& operator=(const DirectoryNodes&) = delete;

    // The node above "/", which the model shows as no row.
    DirectoryNode* invisibleRoot() const { return root.get(); }
    DirectoryNode* fileSystemRoot() const;
    const ById& byId() const { return nodesById; }
    // nullptr for an id no node has (any more).
    DirectoryNode* find(quint64 id) const;
    // The node at path, or its nearest ancestor the tree has.
    DirectoryNode* nearest(const QString& path) const;
    static QString pathOf(const DirectoryNode* node);
    // How many times the directories at top and below were read in full.
    static int listingsReadBelow(const DirectoryNode* top);

    // A new number for the children of a directory, each time they change.
    quint64 newChildrenVersion() { return nextVersion++; }
    // Gives node, which has no children yet, children called names; those in
    // unlisted are steps that its listing lacks.
    void addChildren(DirectoryNode* node, const QStringList& names, const QStringList& unlisted);
    // Gives node children called names, keeping those it had by the same name.
    ChildrenByName replaceChildren(DirectoryNode* node, const QStringList& names,
                                   const QStringList& unlisted);
    // Forgets the ids of node and of all below it.
    void forget(const DirectoryNode* node);

private:
    std::unique_ptr<DirectoryNode> makeChild(DirectoryNode* parent, const QString& name);
    void appendChild(DirectoryNode* node, std::unique_ptr<DirectoryNode> child,
                     const QStringList& unlisted);

    std::unique_ptr<DirectoryNode> root;
    ById nodesById;
    quint64 nextNodeId = 1;
    quint64 nextVersion = 1;
};
