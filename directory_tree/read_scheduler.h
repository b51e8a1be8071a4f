#pragma once

#include "files/directory_walk.h"

#include <QModelIndex>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class KeptWays;
struct DirectoryNode;

// One pass of reading, with what to do with each result.
struct TreeWalk {
    using Found = std::function<void(const QModelIndex& found)>;
    enum class Kind { Reveal, Reach, Refresh, Probe, Read };
    Kind kind = Kind::Refresh;
    std::vector<WalkStep> steps;
    std::vector<quint64> nodes; // for each step, the node it reads (0: found on the way)
    std::vector<bool> answered; // for each step
    bool forUser = false;
    std::shared_ptr<std::atomic<bool>> stopped;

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

// The directory tree's reads of folders: each walk runs on a thread of its own
// (see files/directory_walk.h) and its results are handed, as they arrive, to
// the tree on the window's thread. What a walk asks of a directory counts as
// under way there until it answers or the walk ends; nothing is asked below a
// directory under way, since its thread may be blocked in it.
class ReadScheduler : public QObject {
    Q_OBJECT

public:
    using NodesById = std::unordered_map<quint64, DirectoryNode*>;
    using ResultTaker = std::function<void(TreeWalk& walk, const WalkResult& result)>;
    using WalkEnd = std::function<void(TreeWalk& walk)>;

    // applyResult takes each result; walkEnded runs once a walk has ended,
    // answered or stopped. nodes finds the directories the steps name, below
    // invisibleRoot (the node above "/"); keptWays are kept in their listings.
    ReadScheduler(const NodesById& nodes, const DirectoryNode* invisibleRoot,
                  const KeptWays& keptWays, ResultTaker applyResult, WalkEnd walkEnded);

    // Starts walk; the returned flag stops it.
    std::shared_ptr<std::atomic<bool>> start(const std::shared_ptr<TreeWalk>& walk);
    // The step answered: its directory is no longer under way for this walk.
    void noteAnswered(TreeWalk& walk, std::size_t step);

    // Reads the subdirectories of a directory the user opened.
    void readForUser(DirectoryNode* node);
    // Learns soon whether node may have subdirectories, for an expand mark: a
    // directory not read yet is probed once in generation; with again, one
    // read or probed before is checked again.
    void probe(DirectoryNode* node, bool again, int generation);
    // Whether a directory on the way to node, or node itself, is under way.
    bool waitsBelow(const DirectoryNode* node) const;

    // A read of the tree's own that is no walk (finding the start) began (+1)
    // or ended (-1): it counts as directories being read.
    void countOtherRead(int change) { readsUnderWay += change; }
    // Whether directories asked for are still being read.
    bool isReading() const { return readsUnderWay > 0; }
    // Whether a directory that the user opened is still being read.
    bool isReadingForUser() const { return userReadsUnderWay > 0; }

signals:
    // A directory the user opened started or stopped being read.
    void readingForUserChanged(bool reading);

private:
    void countUnderWay(const TreeWalk& walk, std::size_t step, int change);
    void finish(TreeWalk& walk);
    void flushProbes();

    const NodesById& nodes;
    const DirectoryNode* invisibleRoot;
    const KeptWays& keptWays;
    ResultTaker applyResult;
    WalkEnd walkEnded;
    int readsUnderWay = 0;
    int userReadsUnderWay = 0;
    std::vector<quint64> probesDue;
    QTimer probeTimer;
};
