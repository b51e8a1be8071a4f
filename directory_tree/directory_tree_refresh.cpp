// DirectoryTreeModel: keeping what was read, and the ways that are always shown.

#include "directory_tree/directory_tree_model.h"
#include "directory_tree/directory_tree_node.h"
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
    // The walk climbs from node to the ancestor one level below parent and checks that its parent
    // is parent. For example, with parent at depth 2 and node at depth 5, it climbs to the depth-3
    // ancestor. A node at or above parent's depth gives nullptr, and so does parent itself.
    if (node->depth <= parent->depth)
        return nullptr;
    while (node->depth > parent->depth + 1)
        node = node->parent;
    return node->parent == parent ? node : nullptr;
}

} // namespace

void DirectoryTreeModel::setStartPath(const QString& path)
{
    startPath = path;
    // "/home/x" gives {"home", "x"}: the node at depth d matches the entry at d-1, and the entry
    // at d names the child to keep below a node at depth d.
    startSteps = path.split('/', Qt::SkipEmptyParts);
}

void DirectoryTreeModel::setFocusPath(const QString& path)
{
    // Only the nodes along the former focus can hold steps that the new focus no longer needs.
    const QString former = std::exchange(focusPath, path);
    focusSteps = path.split('/', Qt::SkipEmptyParts);
    if (former != path)
        dropStepsNoLongerKept(former);
}

bool DirectoryTreeModel::liesOnWay(const Node* node, const QStringList& way)
{
    // Its names from the root are the way's first names: compared name by
    // name, without making its path.
    if (way.size() < node->depth)
        return false;
    // The root, at depth 0, ends the loop, so it lies on every way. A node as deep as the way is
    // long is the way's last step.
    for (const Node* step = node; step->depth > 0; step = step->parent) {
        if (way[step->depth - 1] != step->name)
            return false;
    }
    return true;
}

QStringList DirectoryTreeModel::stepsToKeep(const Node* node) const
{
    return stepsToKeep(node->depth, {liesOnWay(node, startSteps), liesOnWay(node, focusSteps)});
}

QStringList DirectoryTreeModel::stepsToKeep(int depth, const OnWays& ways) const
{
    QStringList steps;
    // At most two names, the start's first, and one name is never given twice.
    if (ways.start && startSteps.size() > depth)
        steps.append(startSteps[depth]);
    if (ways.focus && focusSteps.size() > depth && !steps.contains(focusSteps[depth]))
        steps.append(focusSteps[depth]);
    return steps;
}

void DirectoryTreeModel::noteRead(Node* node, const WalkResult& result)
{
    node->stamp = result.stamp;
    node->stampSettled = result.stampSettled;
    // Marks the node as checked in this refresh, so that addShownBelow does not list it again.
    node->checkedGeneration = generation;
}

void DirectoryTreeModel::applyListing(Node* node, const WalkResult& result)
{
    noteRead(node, result);
    QStringList names;
    QStringList unlisted;
    // An unchanged answer carries no listing, so the current rows, listed or not, stand in for it.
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
        // Only real listings are counted.
        ++listingCount;
        ++node->timesListed;
        names = result.listing.names;
    }
    // A kept step that the listing lacks stays as an unlisted row; for example, a focus of "/a/b"
    // keeps b below a after b went away.
    for (const QString& step : result.keptSteps) {
        if (!names.contains(step)) {
            names.append(step);
            unlisted.append(step);
        }
    }
    // A listing's names are used in the order given; only when steps were appended is the list
    // sorted again.
    if (!unlisted.isEmpty())
        sortForDisplay(names);
    // Rows shown before: its own earlier listing, or a step on a way reached.
    const bool shownBefore = node->read || !node->children.empty();
    node->read = true;
    if (shownBefore)
        reconcile(node, names, unlisted);
    else
        insertChildren(node, names, unlisted);
}

void DirectoryTreeModel::insertChildren(Node* node, const QStringList& names,
                                        const QStringList& unlisted)
{
    // A new version each time the rows are set, so that widths cached per version are measured
    // again.
    node->childrenVersion = nextVersion++;
    if (names.isEmpty()) {
        // Tell the view that the expand mark it showed has nothing behind it.
        expandMarkChanged(indexOf(node));
        return;
    }
    // Rows are numbered from 0 in the order of names.
    beginInsertRows(indexOf(node), 0, static_cast<int>(names.size()) - 1);
    node->children.reserve(names.size());
    for (const QString& name : names) {
        std::unique_ptr<Node> child = makeChild(node, name);
        child->row = static_cast<int>(node->children.size());
        child->listed = !unlisted.contains(name);
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

void DirectoryTreeModel::dropStepsNoLongerKept(const QString& formerFocus)
{
    // Walks down the former focus. At each read directory, unlisted rows that neither the start
    // nor the new focus needs are dropped, and listed rows always stay. The walk stops at a
    // directory not read or a step not found.
    Node* node = fileSystemRoot();
    for (const QString& step : formerFocus.split('/', Qt::SkipEmptyParts)) {
        if (!node->read)
            return;
        // focusSteps already holds the new focus, so this is what the new ways need here.
        const QStringList kept = stepsToKeep(node);
        QStringList names;
        QStringList unlisted;
        for (const auto& child : node->children) {
            if (!child->listed && !kept.contains(child->name))
                continue;
            names.append(child->name);
            if (!child->listed)
                unlisted.append(child->name);
        }
        // Reconciled only when a row is dropped.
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
    // With the same names in the same order, only the listed flags change and no signal is sent.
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
    // Taken before the rows are replaced: for each persistent index, the child of node it lies in,
    // or nullptr when it lies elsewhere or is node itself.
    for (const QModelIndex& index : persistent)
        owners.push_back(childContaining(nodeOf(index), node));
    const ChildrenByName gone = replaceChildren(node, names, unlisted);
    followRows(persistent, owners, gone);
    emit layoutChanged(changedParent);
    // The rows that went away are destroyed here, once nothing refers to them.
}

DirectoryTreeModel::ChildrenByName DirectoryTreeModel::replaceChildren(Node* node,
                                                                       const QStringList& names,
                                                                       const QStringList& unlisted)
{
    ChildrenByName previous;
    // Children are moved out with their subtrees, so a name that stays keeps its node and
    // everything read below it.
    for (auto& child : node->children)
        previous.emplace(child->name, std::move(child));
    node->children.clear();
    node->children.reserve(names.size());
    for (const QString& name : names) {
        std::unique_ptr<Node> child;
        if (const auto found = previous.find(name); found != previous.end()) {
            child = std::move(found->second);
            previous.erase(found);
        } else {
            // A name not seen before gets a new, unread node.
            child = makeChild(node, name);
        }
        child->row = static_cast<int>(node->children.size());
        child->listed = !unlisted.contains(name);
        node->children.push_back(std::move(child));
    }
    node->childrenVersion = nextVersion++;
    return previous;
}

void DirectoryTreeModel::followRows(const QModelIndexList& persistent,
                                    const std::vector<Node*>& owners, const ChildrenByName& gone)
{
    std::unordered_set<const Node*> removed;
    for (const auto& entry : gone) {
        // Each removed child goes to forget while the returned map still keeps it alive.
        removed.insert(entry.second.get());
        forget(entry.second.get());
    }
    QModelIndexList from;
    QModelIndexList to;
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        Node* owner = owners[i];
        if (!owner)
            continue;
        // An index inside a removed child becomes invalid, and an index on a kept child moves to
        // its new row. An index deeper inside a kept child is left as it is, since its row within
        // its own parent did not change.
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

DirectoryTreeModel::Node* DirectoryTreeModel::addWayStep(Node* parent, const QString& name)
{
    // The new step is added unlisted, and the existing rows keep their listed state.
    QStringList names{name};
    QStringList unlisted{name};
    for (const auto& child : parent->children) {
        names.append(child->name);
        if (!child->listed)
            unlisted.append(child->name);
    }
    // Sorting puts the new step among the rows already there.
    sortForDisplay(names);
    // A parent with rows is reconciled, so that the view keeps its persistent indexes.
    if (parent->children.empty())
        insertChildren(parent, names, unlisted);
    else
        reconcile(parent, names, unlisted);
    return parent->childNamed(name);
}
