// DirectoryTreeModel: keeping what was read, and the ways that are always shown.

#include "directory_tree/directory_node.h"
#include "directory_tree/directory_tree_model.h"
#include "files/directory_reader.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The child of parent that node lies in (node itself when it is a child), or
// nullptr when node does not lie below parent.
template <typename Node> Node* childContaining(Node* node, const Node* parent)
{
    if (node->depth <= parent->depth)
        return nullptr;
    while (node->depth > parent->depth + 1)
        node = node->parent;
    return node->parent == parent ? node : nullptr;
}

} // namespace

void DirectoryTreeModel::setStartPath(const QString& path)
{
    keptWays.setStartPath(path);
}

void DirectoryTreeModel::setFocusPath(const QString& path)
{
    const QString former = keptWays.setFocusPath(path);
    if (former != path)
        dropStepsNoLongerKept(former);
}

void DirectoryTreeModel::noteRead(Node* node, const WalkResult& result)
{
    node->stamp = result.stamp;
    node->stampSettled = result.stampSettled;
    node->checkedGeneration = generation;
}

void DirectoryTreeModel::applyListing(Node* node, const WalkResult& result)
{
    noteRead(node, result);
    QStringList names;
    QStringList unlisted;
    if (result.unchanged) {
        // Still current: only steps on a way that moved below it may be missing.
        for (const auto& child : node->children) {
            names.append(child->name);
            if (!child->listed)
                unlisted.append(child->name);
        }
        if (std::all_of(result.keptSteps.begin(), result.keptSteps.end(),
                        [&](const QString& step) { return names.contains(step); }))
            return;
    } else {
        ++listingCount;
        ++node->timesListed;
        names = result.listing.names;
    }
    for (const QString& step : result.keptSteps) {
        if (!names.contains(step)) {
            names.append(step);
            unlisted.append(step);
        }
    }
    if (!unlisted.isEmpty())
        sortForDisplay(names);
    if (node->read) {
        reconcile(node, names, unlisted);
        return;
    }
    node->read = true;
    insertChildren(node, names, unlisted);
}

void DirectoryTreeModel::insertChildren(Node* node, const QStringList& names,
                                        const QStringList& unlisted)
{
    node->childrenVersion = nodes.newChildrenVersion();
    if (names.isEmpty()) {
        // Tell the view that the expand mark it showed has nothing behind it.
        expandMarkChanged(indexOf(node));
        return;
    }
    beginInsertRows(indexOf(node), 0, static_cast<int>(names.size()) - 1);
    nodes.addChildren(node, names, unlisted);
    endInsertRows();
}

void DirectoryTreeModel::dropStepsNoLongerKept(const QString& formerFocus)
{
    Node* node = nodes.fileSystemRoot();
    for (const QString& step : formerFocus.split('/', Qt::SkipEmptyParts)) {
        if (!node->read)
            return;
        const QStringList kept = keptWays.keptChildNames(node);
        QStringList names;
        QStringList unlisted;
        for (const auto& child : node->children) {
            if (!child->listed && !kept.contains(child->name))
                continue;
            names.append(child->name);
            if (!child->listed)
                unlisted.append(child->name);
        }
        if (names.size() != static_cast<qsizetype>(node->children.size()))
            reconcile(node, names, unlisted);
        node = node->childNamed(step);
        if (!node)
            return;
    }
}

void DirectoryTreeModel::reconcile(Node* node, const QStringList& names,
                                   const QStringList& unlisted)
{
    const bool sameNames =
        std::equal(node->children.begin(), node->children.end(), names.begin(), names.end(),
                   [](const auto& child, const QString& name) { return child->name == name; });
    if (sameNames) {
        for (const auto& child : node->children)
            child->listed = !unlisted.contains(child->name);
        return;
    }
    // One layout change for the whole directory, however many rows come and
    // go: the view keeps what is expanded, current and scrolled to, since
    // persistent indexes follow their rows.
    const QList<QPersistentModelIndex> changedParent{indexOf(node)};
    emit layoutAboutToBeChanged(changedParent);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<Node*> owners;
    owners.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        owners.push_back(childContaining(nodeOf(index), node));
    const ChildrenByName gone = nodes.replaceChildren(node, names, unlisted);
    followRows(persistent, owners, gone);
    emit layoutChanged(changedParent);
    // The rows that went away are destroyed here, once nothing refers to them.
}

void DirectoryTreeModel::followRows(const QModelIndexList& persistent,
                                    const std::vector<Node*>& owners, const ChildrenByName& gone)
{
    std::unordered_set<const Node*> removed;
    for (const auto& entry : gone) {
        removed.insert(entry.second.get());
        nodes.forget(entry.second.get());
    }
    QModelIndexList from;
    QModelIndexList to;
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        Node* owner = owners[i];
        if (!owner)
            continue;
        if (removed.count(owner)) {
            from.append(persistent[i]);
            to.append(QModelIndex());
        } else if (nodeOf(persistent[i]) == owner) {
            from.append(persistent[i]);
            to.append(createIndex(owner->row, 0, owner));
        }
    }
    changePersistentIndexList(from, to);
}
