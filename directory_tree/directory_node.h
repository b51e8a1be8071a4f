#pragma once

#include "directory_tree/descendants.h"
#include "files/file_stamp.h"
#include "files/subdirectories.h"

#include <QString>

#include <memory>
#include <vector>

// One directory of the tree, as DirectoryTreeModel keeps it: a row of the
// model, with what its reading found and what is asked of it under way.
struct DirectoryNode {
    quint64 id = 0; // names the node to work done off the window's thread
    QString name;   // "/" for the root
    DirectoryNode* parent = nullptr;
    int row = 0;
    int depth = 0;
    // False for a step added to keep a way shown that its parent's listing
    // does not hold.
    bool listed = true;
    bool read = false;
    // For a directory not read: what the last probe found, if any.
    SubdirectoryPresence presence = SubdirectoryPresence::MayHave;
    int probedGeneration = -1;
    // When it was last read or probed, and the refresh that last checked it.
    FileStamp stamp;
    bool stampSettled = false;
    int checkedGeneration = -1;
    int timesListed = 0;
    quint64 childrenVersion = 0;
    // Asked of a thread that has not answered yet: not asked again meanwhile,
    // and nothing below it is, since that thread may be blocked in it.
    int listingsUnderWay = 0;
    int probesUnderWay = 0;
    std::vector<std::unique_ptr<DirectoryNode>> children;

    DirectoryNode() = default;
    ~DirectoryNode() { destroyDescendants(children); }
    DirectoryNode(const DirectoryNode&) = delete;
    DirectoryNode& operator=(const DirectoryNode&) = delete;
    DirectoryNode(DirectoryNode&&) = delete;
    DirectoryNode& operator=(DirectoryNode&&) = delete;

    bool underWay() const { return listingsUnderWay > 0 || probesUnderWay > 0; }
    DirectoryNode* childNamed(const QString& childName) const
    {
        for (const auto& child : children) {
            if (child->name == childName)
                return child.get();
        }
        return nullptr;
    }
};
