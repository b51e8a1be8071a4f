#pragma once

// The rows of DirectoryTreeModel and its reading; shared by its source files only.

#include "directory_tree/descendants.h"
#include "directory_tree/directory_tree_model.h"
#include "files/directory_walk.h"
#include "files/file_stamp.h"
#include "files/subdirectories.h"

struct DirectoryTreeModel::Node {
    quint64 id = 0; // names the node to work done off the window's thread
    QString name;   // "/" for the root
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
    // Asked of a thread that has not answered yet: not asked again meanwhile,
    // and nothing below it is, since that thread may be blocked in it.
    int listingsUnderWay = 0;
    int probesUnderWay = 0;
    std::vector<std::unique_ptr<Node>> children;

    Node() = default;
    ~Node() { destroyDescendants(children); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    Node(Node&&) = delete;
    Node& operator=(Node&&) = delete;

    bool underWay() const { return listingsUnderWay > 0 || probesUnderWay > 0; }
    Node* childNamed(const QString& childName) const
    {
        for (const auto& child : children) {
            if (child->name == childName)
                return child.get();
        }
        return nullptr;
    }
};

// One pass of reading, with what to do with each result.
struct DirectoryTreeModel::Walk {
    enum class Kind { Reveal, Reach, Refresh, Probe, Read };
    Kind kind = Kind::Refresh;
    std::vector<WalkStep> steps;
    std::vector<quint64> nodes; // for each step, the node it reads (0: found on the way)
    std::vector<bool> answered; // for each step
    bool forUser = false;
    std::shared_ptr<std::atomic<bool>> stopped;
    bool counted = true; // still counted among the reads under way

    // Reveal: the names from the root down, and the deepest node reached.
    QStringList way;
    quint64 reached = 0;
    bool wayBroken = false;
    Found onReached; // each directory on the way, as it answers
    Found onDone;

    // Refresh: the step after which the way to the focus has answered.
    qsizetype focusChecked = -1;
    std::function<void()> onFocusChecked;
};

// The name of the next directory on the way from directory down to target, or
// "" when target does not lie below directory.
QString nextStepTowards(const QString& directory, const QString& target);
