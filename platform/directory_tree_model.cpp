/*
 * Serves a Qt item model from a tree of Node objects owned through unique_ptr, under an invisible
 * root whose child is the "/" node. Each index carries its Node as internal pointer, and its row
 * and parent come from the node's stored row and parent fields. A directory's children are read on
 * demand (fetchMore, indexForPath) by load. load merges the listing with the steps kept toward the
 * start and focus paths. probe learns cheaply, for unread rows, whether an expand mark is
 * deserved. Paths are rebuilt from the chain of nodes whenever they are asked for.
 */
#include "platform/directory_tree_model.h"

#include "files/name_codec.h"
#include "platform/directory_tree_node.h"

#include <algorithm>

// For "/home" and "/home/a/b", start is 6, the character at 5 is '/', the next '/' is at 7, and
// the result is "a". For "/" and "/usr" the result is "usr". For "/home" and "/homer", or "/home"
// and "/home" itself, the result is "".
QString nextStepTowards(const QString& directory, const QString& target)
{
    // Where the next name begins: right after a directory ending in '/', else one past the
    // separating '/'.
    const qsizetype start = directory.endsWith('/') ? directory.size() : directory.size() + 1;
    if (target.size() <= start || !target.startsWith(directory) ||
        (!directory.endsWith('/') && target[directory.size()] != '/'))
        return {};
    const qsizetype end = target.indexOf('/', start);
    return target.mid(start, end < 0 ? -1 : end - start);
}

DirectoryTreeModel::DirectoryTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , invisibleRoot(std::make_unique<Node>())
{
    // The invisible root counts as read so it is never fetched; the "/" node starts unread at
    // depth 0.
    invisibleRoot->read = true;
    auto fileSystemRoot = std::make_unique<Node>();
    fileSystemRoot->name = "/";
    fileSystemRoot->parent = invisibleRoot.get();
    invisibleRoot->children.push_back(std::move(fileSystemRoot));
    // An interval of 0 runs continueLinkScans on every turn of the event loop while scans remain.
    linkScanTimer.setInterval(0);
    connect(&linkScanTimer, &QTimer::timeout, this, &DirectoryTreeModel::continueLinkScans);
}

DirectoryTreeModel::~DirectoryTreeModel() = default;

DirectoryTreeModel::Node* DirectoryTreeModel::nodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the invisible root, so top-level queries such as rowCount() see
    // the "/" row.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : invisibleRoot.get();
}

QModelIndex DirectoryTreeModel::indexOf(Node* node) const
{
    // Relies on node->row, which load and reconcile keep equal to the node's place among its
    // parent's children.
    return node == invisibleRoot.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

DirectoryTreeModel::Node* DirectoryTreeModel::fileSystemRoot() const
{
    return invisibleRoot->children.front().get();
}

QModelIndex DirectoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[row].get());
}

QModelIndex DirectoryTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // For "/", the parent is the invisible root and indexOf gives an invalid index, as Qt expects
    // for a top-level row.
    return indexOf(nodeOf(child)->parent);
}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const
{
    return static_cast<int>(nodeOf(parent)->children.size());
}

int DirectoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DirectoryTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool shown = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    if (section != 0 || orientation != Qt::Horizontal || !shown)
        return {};
    return columnCaption;
}

bool DirectoryTreeModel::setHeaderData(int section, Qt::Orientation orientation,
                                       const QVariant& value, int role)
{
    const bool set = role == Qt::EditRole || role == Qt::DisplayRole;
    if (section != 0 || orientation != Qt::Horizontal || !set)
        return false;
    columnCaption = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool DirectoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    // Asked for every row the view lays out: answered from what is known.
    const Node* node = nodeOf(parent);
    // A read node answers exactly from its children. An unread one answers from its last probe,
    // and the default MayHave shows a mark until then.
    if (node->read)
        return !node->children.empty();
    return node->presence != SubdirectoryPresence::None;
}

bool DirectoryTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return !nodeOf(parent)->read;
}

void DirectoryTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = nodeOf(parent);
    if (!node->read)
        load(node, OpenDirectory::at(pathOf(node)));
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Names are kept as read and only turned into display text here; childName gives the raw
        // form.
        return displayTextInRow(node->name);
    case Qt::ToolTipRole:
        return displayText(pathOf(node));
    default:
        return {};
    }
}

QString DirectoryTreeModel::pathOf(const QModelIndex& index) const
{
    return index.isValid() ? pathOf(nodeOf(index)) : QString();
}

QString DirectoryTreeModel::pathOf(const Node* node) const
{
    if (node->depth == 0)
        return QStringLiteral("/");
    // Built in place: paths thousands of levels deep are asked for often.
    qsizetype length = 0;
    // First pass: one '/' plus the name for each level, so "/a/b" needs 2 + 2 = 4 characters.
    for (const Node* step = node; step->depth > 0; step = step->parent)
        length += 1 + step->name.size();
    QString path(length, Qt::Uninitialized);
    QChar* end = path.data() + length;
    // Second pass fills from the end backwards: "b" at 3, '/' at 2, "a" at 1, '/' at 0.
    for (const Node* step = node; step->depth > 0; step = step->parent) {
        end -= step->name.size();
        std::copy(step->name.begin(), step->name.end(), end);
        *--end = QLatin1Char('/');
    }
    return path;
}

int DirectoryTreeModel::depthOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->depth : -1;
}

bool DirectoryTreeModel::isRead(const QModelIndex& index) const
{
    return nodeOf(index)->read;
}

const QString& DirectoryTreeModel::childName(const QModelIndex& parent, int row) const
{
    return nodeOf(parent)->children.at(row)->name;
}

quint64 DirectoryTreeModel::childrenVersion(const QModelIndex& parent) const
{
    return nodeOf(parent)->childrenVersion;
}

void DirectoryTreeModel::load(Node* node, const OpenDirectory& directory)
{
    // For a large directory this may be an empty listing while a link scan runs; extendChildren
    // adds the scan's rows later.
    const SubdirectoryListing listing = listingOf(node, directory);
    noteRead(node, listing);
    QStringList names = listing.names;
    QStringList added;
    // Steps toward the start or focus path that the listing lacks are appended and marked
    // unlisted. The names are sorted again only when such steps were added.
    for (const QString& step : keptSteps(node, directory)) {
        if (!listing.names.contains(step))
            added.append(step);
    }
    names += added;
    if (!added.isEmpty())
        sortForDisplay(names);
    node->read = true;
    // A new number even when the same names come back, so users of childrenVersion see every
    // reload.
    node->childrenVersion = nextVersion++;
    if (names.isEmpty()) {
        // Tell the view that the expand mark it showed has nothing behind it.
        const QModelIndex index = indexOf(node);
        emit dataChanged(index, index);
        return;
    }
    // The node was unread, so it has no children yet and all rows go in as one insertion from row
    // 0.
    beginInsertRows(indexOf(node), 0, static_cast<int>(names.size()) - 1);
    node->children.reserve(names.size());
    for (const QString& name : names) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->parent = node;
        child->depth = node->depth + 1;
        child->row = static_cast<int>(node->children.size());
        child->listed = !added.contains(name);
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

void DirectoryTreeModel::noteRead(Node* node, const SubdirectoryListing& listing)
{
    node->stamp = listing.stamp;
    node->stampSettled = listing.stampSettled;
    node->checkedGeneration = generation;
}

void DirectoryTreeModel::probe(const QModelIndex& index)
{
    Node* node = nodeOf(index);
    // Skips the invisible root, read directories (their children are known), and rows already
    // probed in this refresh generation.
    if (!index.isValid() || node->read || node->probedGeneration == generation)
        return;
    const OpenDirectory directory = OpenDirectory::at(pathOf(node));
    const FileStamp stamp = directory.stamp();
    // The earlier answer is kept only after an earlier probe, with a settled stamp, for an
    // existing directory whose stamp is unchanged. The generation is recorded first, so even this
    // case is not probed again until the next refresh.
    const bool unchanged =
        node->probedGeneration >= 0 && node->stampSettled && stamp.exists && stamp == node->stamp;
    node->probedGeneration = generation;
    if (unchanged)
        return;
    // The view is told only when the mark flips, such as from MayHave to None.
    const bool hadMark = hasChildren(index);
    node->presence = probeSubdirectories(directory);
    node->stamp = stamp;
    node->stampSettled = stamp.exists && stampIsSettled(stamp);
    ++probeCount;
    if (hasChildren(index) != hadMark)
        emit dataChanged(index, index);
}

QModelIndex DirectoryTreeModel::indexForPath(const QString& path)
{
    Node* node = fileSystemRoot();
    // The handle follows the walk through child(step), so each level is opened from its parent.
    OpenDirectory directory = OpenDirectory::at("/");
    for (const QString& step : path.split('/', Qt::SkipEmptyParts)) {
        // Each directory on the way is loaded or checked before its children are searched, so a
        // new subdirectory or a kept step can be found. At a missing step the walk stops and
        // returns the deepest node found, which is brought up to date as well.
        bringUpToDate(node, directory);
        const auto child =
            std::find_if(node->children.begin(), node->children.end(),
                         [&](const auto& candidate) { return candidate->name == step; });
        if (child == node->children.end())
            break;
        directory = directory.child(step);
        node = child->get();
    }
    bringUpToDate(node, directory);
    return indexOf(node);
}

QModelIndex DirectoryTreeModel::nearestIndexForPath(const QString& path) const
{
    Node* node = fileSystemRoot();
    // Stops at the deepest node already in the tree; nothing is read or checked.
    for (const QString& step : path.split('/', Qt::SkipEmptyParts)) {
        const auto child =
            std::find_if(node->children.begin(), node->children.end(),
                         [&](const auto& candidate) { return candidate->name == step; });
        if (child == node->children.end())
            break;
        node = child->get();
    }
    return indexOf(node);
}
