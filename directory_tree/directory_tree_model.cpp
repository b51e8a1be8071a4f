#include "directory_tree/directory_tree_model.h"

#include "directory_tree/directory_tree_node.h"
#include "files/name_codec.h"

#include <algorithm>

QString nextStepTowards(const QString& directory, const QString& target)
{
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
    invisibleRoot->read = true;
    invisibleRoot->children.push_back(makeChild(invisibleRoot.get(), "/"));
    invisibleRoot->children.front()->depth = 0;
    probeTimer.setSingleShot(true);
    probeTimer.setInterval(0);
    connect(&probeTimer, &QTimer::timeout, this, &DirectoryTreeModel::flushProbes);
}

DirectoryTreeModel::~DirectoryTreeModel() = default;

std::unique_ptr<DirectoryTreeModel::Node> DirectoryTreeModel::makeChild(Node* parent,
                                                                        const QString& name)
{
    auto child = std::make_unique<Node>();
    child->id = nextNodeId++;
    child->name = name;
    child->parent = parent;
    child->depth = parent->depth + 1;
    nodesById.emplace(child->id, child.get());
    return child;
}

void DirectoryTreeModel::forget(const Node* node)
{
    std::vector<const Node*> pending{node};
    while (!pending.empty()) {
        const Node* gone = pending.back();
        pending.pop_back();
        nodesById.erase(gone->id);
        for (const auto& child : gone->children)
            pending.push_back(child.get());
    }
}

DirectoryTreeModel::Node* DirectoryTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : invisibleRoot.get();
}

QModelIndex DirectoryTreeModel::indexOf(Node* node) const
{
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
    // A directory not read yet may show the step on a way through it.
    if (node->read || !node->children.empty())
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
        readForUser(node);
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return displayTextInRow(showsWholePath(index) ? pathOf(node) : node->name);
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
    for (const Node* step = node; step->depth > 0; step = step->parent)
        length += 1 + step->name.size();
    QString path(length, Qt::Uninitialized);
    QChar* end = path.data() + length;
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
    Node* node = fileSystemRoot();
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

bool DirectoryTreeModel::isKnownGone(const QString& path) const
{
    const Node* node = nodeOf(nearestIndexForPath(path));
    return pathOf(node) != path && node->read && node->listingsUnderWay == 0;
}

int DirectoryTreeModel::listingsReadBelow(const QModelIndex& top) const
{
    int listings = 0;
    std::vector<const Node*> pending{nodeOf(top)};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        listings += node->timesListed;
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
    return listings;
}
