#pragma once

#include "directory_tree/directory_nodes.h"
#include "directory_tree/kept_ways.h"
#include "directory_tree/read_scheduler.h"
#include "directory_tree/walk_planner.h"
#include "files/directory_reader.h"
#include "files/directory_walk.h"

#include <QAbstractItemModel>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct DirectoryNode;

// The directory tree from the file system root. Nothing here touches the file
// system on the window's thread: directories are read on threads of their own
// (see files/directory_walk.h) and what they answer is shown when it arrives,
// so a folder on a mount that answers slowly or never holds up nothing else.
//
// A directory's subdirectories are read when it is first expanded, and read
// again only when its stamp (inode and times) says that it changed. Whether a
// directory not read yet has subdirectories is learned cheaply, and only for
// the rows that are painted (probe), so that its expand mark tells the truth;
// until a probe answers, the mark stays.
//
// The way from the root to the start directory and to the directory the list
// is at (the focus) is always present: a step on it that the listing does not
// show (a dot directory, or a directory whose parent cannot be listed) is
// added. Other dot directories are left out.
class DirectoryTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // Tells which read directories are expanded in the view.
    using ShownTest = std::function<bool(const QModelIndex&)>;

    explicit DirectoryTreeModel(QObject* parent = nullptr);
    ~DirectoryTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The column's caption, which a screen reader announces for the column.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    QString pathOf(const QModelIndex& index) const;
    // Rows below parent show their whole path instead of their name: a view
    // shows them at its top, with the folders above them out of sight.
    void setWholePathsBelow(const QModelIndex& parent);
    bool showsWholePath(const QModelIndex& index) const;
    // How many steps below the root ("/" is 0).
    int depthOf(const QModelIndex& index) const;
    bool isRead(const QModelIndex& index) const;
    // Whether its subdirectories are being read and have not answered yet.
    bool isListingUnderWay(const QModelIndex& index) const;
    // The bare name of a child, as read (not decoded for display).
    const QString& childName(const QModelIndex& parent, int row) const;
    // Changes whenever the children of parent change; a new number each time.
    quint64 childrenVersion(const QModelIndex& parent) const;

    void setStartPath(const QString& path);
    void setFocusPath(const QString& path);

    // Reads the directories on the way to path that were not read yet or
    // changed since, showing each as it answers (onReached). onDone gets the
    // directory at path, or its nearest existing ancestor when it is gone (or
    // the deepest one that answered, if stopped). The returned flag stops the
    // reading.
    using Found = std::function<void(const QModelIndex& found)>;
    std::shared_ptr<std::atomic<bool>> reveal(const QString& path, Found onReached, Found onDone);
    // Shows the way to path without reading any directory on it: each step is
    // only reached, one from the other, so that a sibling or a folder on the
    // way that never answers holds nothing up. A step its parent has not
    // listed yet shows alone until the parent is read. onDone gets the
    // directory at path, or the deepest one reached.
    void reach(const QString& path, Found onDone);
    // Finds the directory the program was started in, off the window's thread
    // (the working directory may lie on a mount that does not answer), makes
    // it the start path and tells onFound. Counted as a read under way.
    void findStart(std::function<void(const StartDirectory& start)> onFound);
    // Whether what was read says that the directory at path went away: its
    // nearest ancestor read lists no such step. False while it is unknown.
    bool isKnownGone(const QString& path) const;
    // The directory at path from what was read already, or its nearest
    // ancestor read; reads nothing.
    QModelIndex nearestIndexForPath(const QString& path) const;
    // Reads again the shown directories that changed since they were read,
    // the way to the focus first: onFocusChecked runs once that way has
    // answered. Directories read earlier but not shown now are checked when
    // they are shown again (refreshBelow).
    void refresh(const ShownTest& shown, std::function<void()> onFocusChecked = {});
    void refreshBelow(const QModelIndex& index, const ShownTest& shown);
    // Learns whether a directory may have subdirectories, for an expand mark:
    // a directory not read yet is probed, once per refresh; with again, one
    // read or probed before is checked again (the user acts on its row).
    void probe(const QModelIndex& index, bool again = false);

    // Whether directories asked for are still being read.
    bool isReading() const { return reads.isReading(); }
    // Whether a directory that the user opened is still being read.
    bool isReadingForUser() const { return reads.isReadingForUser(); }
    // How many directories were read in full.
    int listingsRead() const { return listingCount; }
    // The same for the directory at top and those below it.
    int listingsReadBelow(const QModelIndex& top) const;

signals:
    // A directory the user opened started or stopped being read.
    void readingForUserChanged(bool reading);

private:
    using Node = DirectoryNode;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;

    // Reading, off the window's thread.
    using Walk = TreeWalk;
    void applyResult(Walk& walk, const WalkResult& result);
    void applyRevealed(Walk& walk, const WalkResult& result);
    void applyReached(Walk& walk, const WalkResult& result);
    Node* addWayStep(Node* parent, const QString& name);
    void applyProbe(Node* node, const WalkResult& result);
    // Tells the view that a row's expand mark changed: a tree view keeps its
    // own copy of which rows have children, which only a layout change renews.
    void expandMarkChanged(const QModelIndex& index);
    void walkEnded(Walk& walk);
    WalkPlanner::ShownTest shownNodes(const ShownTest& shown) const;

    // Keeping what was read, with the ways that are always shown.
    void applyListing(Node* node, const WalkResult& result);
    void noteRead(Node* node, const WalkResult& result);
    void dropStepsNoLongerKept(const QString& formerFocus);
    void reconcile(Node* node, const QStringList& names, const QStringList& unlisted);
    using ChildrenByName = DirectoryNodes::ChildrenByName;
    // Moves the view's persistent indexes below a changed directory to where
    // their rows are now, or to none where the rows are gone; owners holds,
    // for each index, the directory's child that its row lies in.
    void followRows(const QModelIndexList& persistent, const std::vector<Node*>& owners,
                    const ChildrenByName& gone);
    void insertChildren(Node* node, const QStringList& names, const QStringList& unlisted);

    DirectoryNodes nodes;
    KeptWays keptWays;
    QPersistentModelIndex wholePathsBelow;
    QString columnCaption;
    int generation = 0; // counts refreshes
    int listingCount = 0;
    ReadScheduler reads;
};
