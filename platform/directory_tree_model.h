#pragma once

#include <QAbstractItemModel>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class OpenDirectory;
struct SubdirectoryListing;

// The directory tree from the file system root, read lazily and synchronously:
// a directory's subdirectories are read when it is first expanded, and read
// again only when its stamp (inode and times) says that it changed. Whether a
// directory not read yet has subdirectories is learned cheaply, and only for
// the rows that are painted (probe), so that its expand mark tells the truth.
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
    // How many steps below the root ("/" is 0).
    int depthOf(const QModelIndex& index) const;
    bool isRead(const QModelIndex& index) const;
    // The bare name of a child, as read (not decoded for display).
    const QString& childName(const QModelIndex& parent, int row) const;
    // Changes whenever the children of parent change; a new number each time.
    quint64 childrenVersion(const QModelIndex& parent) const;

    void setStartPath(const QString& path);
    void setFocusPath(const QString& path);
    // The index of the directory at path, reading the directories on the way
    // that were not read yet or changed since; the nearest existing ancestor
    // when it is gone.
    QModelIndex indexForPath(const QString& path);
    // The same from what was read already, reading nothing.
    QModelIndex nearestIndexForPath(const QString& path) const;
    // Reads again the shown directories that changed since they were read.
    // Directories read earlier but not shown now are checked when they are
    // shown again (refreshBelow).
    void refresh(const ShownTest& shown);
    void refreshBelow(const QModelIndex& index, const ShownTest& shown);
    // Learns whether a directory not read yet may have subdirectories, and
    // tells the view (dataChanged) when it has none.
    void probe(const QModelIndex& index);

    // Whether directories are still being read after they were shown.
    bool isReading() const { return !linkScans.empty(); }
    // How many directories were read in full, and how many were probed.
    int listingsRead() const { return listingCount; }
    // The same for the directory at top and those below it.
    int listingsReadBelow(const QModelIndex& top) const;
    int probesRead() const { return probeCount; }

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    Node* fileSystemRoot() const;
    QString pathOf(const Node* node) const;

    void load(Node* node, const OpenDirectory& directory);
    void bringUpToDate(Node* node, const OpenDirectory& directory);
    void revalidate(Node* node, const OpenDirectory& directory);
    void refreshFrom(Node* top, OpenDirectory directory, const ShownTest& shown);
    QStringList keptSteps(const Node* node, const OpenDirectory& directory) const;
    QStringList stepsToKeep(const Node* node) const;
    void applyListing(Node* node, const OpenDirectory& directory,
                      const SubdirectoryListing& listing);
    void dropStepsNoLongerKept(const QString& formerFocus);
    void reconcile(Node* node, const QStringList& names, const QStringList& unlisted);
    void noteRead(Node* node, const SubdirectoryListing& listing);
    // Keeps every child; names now listed count as listed, steps only as kept.
    void extendChildren(Node* node, const QStringList& nowListed, const QStringList& stepsOnly);

    // Reading a large directory that can hold links to directories only.
    struct LinkScan;
    SubdirectoryListing listingOf(Node* node, const OpenDirectory& directory);
    bool defersListing(const OpenDirectory& directory) const;
    void startLinkScan(Node* node, const OpenDirectory& directory);
    void dropLinkScan(const Node* node);
    void continueLinkScans();

    std::unique_ptr<Node> invisibleRoot;
    QString startPath;
    QString focusPath;
    QString columnCaption;
    int generation = 0; // counts refreshes
    quint64 nextVersion = 1;
    int listingCount = 0;
    int probeCount = 0;
    std::vector<std::unique_ptr<LinkScan>> linkScans;
    QTimer linkScanTimer;
};
