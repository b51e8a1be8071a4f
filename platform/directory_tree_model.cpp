#include "platform/directory_tree_model.h"

#include "files/directory_reader.h"
#include "files/name_codec.h"

struct DirectoryTreeModel::Node {
    QString name;
    QString path;
    Node* parent = nullptr;
    int row = 0;
    bool loaded = false;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

// The name of the next directory on the way from directory down to focus, or ""
// when focus does not lie below directory.
QString nextStepTowards(const QString& directory, const QString& focus)
{
    const QString prefix = directory.endsWith('/') ? directory : directory + '/';
    if (!focus.startsWith(prefix))
        return {};
    const QString rest = focus.mid(prefix.size());
    return rest.section('/', 0, 0);
}

} // namespace

DirectoryTreeModel::DirectoryTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
    reset(QString());
}

DirectoryTreeModel::~DirectoryTreeModel() = default;

void DirectoryTreeModel::reset(const QString& focus)
{
    beginResetModel();
    focusPath = focus;
    invisibleRoot = std::make_unique<Node>();
    invisibleRoot->loaded = true;
    auto fileSystemRoot = std::make_unique<Node>();
    fileSystemRoot->name = fileSystemRoot->path = "/";
    fileSystemRoot->parent = invisibleRoot.get();
    invisibleRoot->children.push_back(std::move(fileSystemRoot));
    endResetModel();
}

DirectoryTreeModel::Node* DirectoryTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : invisibleRoot.get();
}

QModelIndex DirectoryTreeModel::indexOf(Node* node) const
{
    return node == invisibleRoot.get() ? QModelIndex() : createIndex(node->row, 0, node);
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

bool DirectoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    return !node->loaded || !node->children.empty();
}

bool DirectoryTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return !nodeOf(parent)->loaded;
}

void DirectoryTreeModel::fetchMore(const QModelIndex& parent)
{
    load(nodeOf(parent));
}

void DirectoryTreeModel::load(Node* node)
{
    if (node->loaded)
        return;
    node->loaded = true;
    const DirectoryContents contents = readDirectory(node->path, DirectoryPart::Directories,
                                                     nextStepTowards(node->path, focusPath));
    if (contents.directories.isEmpty()) {
        // Tell the view that the expand mark it showed has nothing behind it.
        const QModelIndex index = indexOf(node);
        emit dataChanged(index, index);
        return;
    }
    beginInsertRows(indexOf(node), 0, static_cast<int>(contents.directories.size()) - 1);
    for (const QString& name : contents.directories) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->path = joinPath(node->path, name);
        child->parent = node;
        child->row = static_cast<int>(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return displayText(node->name);
    case Qt::ToolTipRole:
        return displayText(node->path);
    case PathRole:
        return node->path;
    default:
        return {};
    }
}

QString DirectoryTreeModel::pathOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->path : QString();
}

QModelIndex DirectoryTreeModel::indexForPath(const QString& path)
{
    Node* node = invisibleRoot->children.front().get();
    for (const QString& name : path.split('/', Qt::SkipEmptyParts)) {
        load(node);
        const auto child =
            std::find_if(node->children.begin(), node->children.end(),
                         [&](const auto& candidate) { return candidate->name == name; });
        if (child == node->children.end())
            break;
        node = child->get();
    }
    return indexOf(node);
}
