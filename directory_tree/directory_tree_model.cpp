#include "directory_tree/directory_tree_model.h"

#include "directory_tree/directory_node.h"
#include "files/name_codec.h"

#include <algorithm>

DirectoryTreeModel::DirectoryTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , reads(
          nodes.byId(), nodes.invisibleRoot(), keptWays,
          [this](Walk& walk, const WalkResult& result) { applyResult(walk, result); },
          [this](Walk& walk) { walkEnded(walk); })
{
    connect(&reads, &ReadScheduler::readingForUserChanged, this,
            &DirectoryTreeModel::readingForUserChanged);
}

DirectoryTreeModel::~DirectoryTreeModel() = default;

DirectoryTreeModel::Node* DirectoryTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nodes.invisibleRoot();
}

QModelIndex DirectoryTreeModel::indexOf(Node* node) const
{
    return node == nodes.invisibleRoot() ? QModelIndex() : createIndex(node->row, 0, node);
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
        reads.readForUser(node);
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return displayTextInRow(showsWholePath(index) ? DirectoryNodes::pathOf(node) : node->name);
    case Qt::ToolTipRole:
        return displayText(DirectoryNodes::pathOf(node));
    default:
        return {};
    }
}

QString DirectoryTreeModel::pathOf(const QModelIndex& index) const
{
    return index.isValid() ? DirectoryNodes::pathOf(nodeOf(index)) : QString();
}

int DirectoryTreeModel::depthOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->depth : -1;
}

bool DirectoryTreeModel::isRead(const QModelIndex& index) const
{
    return nodeOf(index)->read;
}

bool DirectoryTreeModel::isListingUnderWay(const QModelIndex& index) const
{
    return nodeOf(index)->listingsUnderWay > 0;
}

void DirectoryTreeModel::setWholePathsBelow(const QModelIndex& parent)
{
    const QPersistentModelIndex former = std::exchange(wholePathsBelow, parent);
    for (const QModelIndex& changed : {QModelIndex(former), parent}) {
        if (changed.isValid() && rowCount(changed) > 0)
            emit dataChanged(index(0, 0, changed), index(rowCount(changed) - 1, 0, changed),
                             {Qt::DisplayRole, Qt::AccessibleTextRole});
    }
}

bool DirectoryTreeModel::showsWholePath(const QModelIndex& index) const
{
    return wholePathsBelow.isValid() && index.parent() == wholePathsBelow;
}

const QString& DirectoryTreeModel::childName(const QModelIndex& parent, int row) const
{
    return nodeOf(parent)->children.at(row)->name;
}

quint64 DirectoryTreeModel::childrenVersion(const QModelIndex& parent) const
{
    return nodeOf(parent)->childrenVersion;
}

QModelIndex DirectoryTreeModel::nearestIndexForPath(const QString& path) const
{
    return indexOf(nodes.nearest(path));
}

bool DirectoryTreeModel::isKnownGone(const QString& path) const
{
    const Node* node = nodeOf(nearestIndexForPath(path));
    return DirectoryNodes::pathOf(node) != path && node->read && node->listingsUnderWay == 0;
}

int DirectoryTreeModel::listingsReadBelow(const QModelIndex& top) const
{
    return DirectoryNodes::listingsReadBelow(nodeOf(top));
}
