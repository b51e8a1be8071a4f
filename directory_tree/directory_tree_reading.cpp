// DirectoryTreeModel: showing what the directories read answer as it arrives.

#include "directory_tree/directory_node.h"
#include "directory_tree/directory_tree_model.h"
#include "files/file_failure.h"

void DirectoryTreeModel::applyResult(Walk& walk, const WalkResult& result)
{
    if (walk.kind == Walk::Kind::Reveal) {
        applyRevealed(walk, result);
        return;
    }
    reads.noteAnswered(walk, result.step);
    Node* node = nodes.find(walk.nodes[result.step]);
    if (node && walk.kind == Walk::Kind::Probe)
        applyProbe(node, result);
    else if (node)
        applyListing(node, result);
    if (result.step == walk.focusChecked && walk.onFocusChecked)
        std::exchange(walk.onFocusChecked, {})();
}

void DirectoryTreeModel::applyRevealed(Walk& walk, const WalkResult& result)
{
    if (walk.wayBroken)
        return;
    Node* parent = walk.reached ? nodes.find(walk.reached) : nodes.invisibleRoot();
    Node* node = parent ? parent->childNamed(walk.way[result.step]) : nullptr;
    if (!node || isGoneError(result.openError)) {
        // Gone: its nearest existing ancestor is as far as the way goes.
        walk.wayBroken = true;
        walk.stopped->store(true);
        return;
    }
    reads.noteAnswered(walk, result.step);
    applyListing(node, result);
    walk.reached = node->id;
    if (walk.onReached)
        walk.onReached(indexOf(node));
}

void DirectoryTreeModel::applyProbe(Node* node, const WalkResult& result)
{
    node->probedGeneration = generation;
    if (result.unchanged || node->read)
        return;
    const QModelIndex index = indexOf(node);
    const bool hadMark = hasChildren(index);
    node->presence = result.presence;
    node->stamp = result.stamp;
    node->stampSettled = result.stampSettled;
    if (hasChildren(index) != hadMark)
        expandMarkChanged(index);
}

void DirectoryTreeModel::expandMarkChanged(const QModelIndex& index)
{
    // The change concerns the row alone; a layout change of its parent is the
    // smallest one a view takes it from, and it keeps the rows where they are.
    const QList<QPersistentModelIndex> changedParent{index.parent()};
    emit layoutAboutToBeChanged(changedParent);
    emit layoutChanged(changedParent);
    emit dataChanged(index, index);
}

void DirectoryTreeModel::walkEnded(Walk& walk)
{
    if (walk.onFocusChecked)
        std::exchange(walk.onFocusChecked, {})();
    if (walk.onDone) {
        Node* reached = nodes.find(walk.reached);
        std::exchange(walk.onDone, {})(reached ? indexOf(reached) : QModelIndex());
    }
}
