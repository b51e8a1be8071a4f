#pragma once

// The rows of DirectoryTreeModel; shared by its source files only.

#include "files/directory_reader.h"
#include "files/open_directory.h"
#include "files/subdirectories.h"
#include "platform/directory_tree_model.h"

struct DirectoryTreeModel::Node {
    QString name; // "/" for the root
    Node* parent = nullptr;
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
    std::vector<std::unique_ptr<Node>> children;
};

// A large directory read for links after it was shown.
struct DirectoryTreeModel::LinkScan {
    QPersistentModelIndex directory;
    FileStamp stamp;
    LinkedDirectoryScan scan;
};

// The name of the next directory on the way from directory down to target, or
// "" when target does not lie below directory.
QString nextStepTowards(const QString& directory, const QString& target);
