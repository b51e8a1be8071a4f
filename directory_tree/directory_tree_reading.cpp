// DirectoryTreeModel: reading directories off the window's thread, and showing
// what they answer as it arrives.

#include "directory_tree/directory_tree_model.h"
#include "directory_tree/directory_tree_node.h"
#include "files/file_failure.h"
#include "window_runtime/jobs.h"

namespace {

using Task = WalkStep::Task;

} // namespace

// Counts the walk among the reads under way and marks the node of each step as busy before the
// thread starts. Results then arrive on the window's thread in batches and are applied in order,
// and finishWalk runs once at the end. The returned flag lets a caller stop the walk.
std::shared_ptr<std::atomic<bool>> DirectoryTreeModel::startWalk(const std::shared_ptr<Walk>& walk)
{
    ++readsUnderWay;
    // The signal fires only when the first read for the user starts.
    if (walk->forUser && userReadsUnderWay++ == 0)
        emit readingForUserChanged(true);
    // Sized before any step is counted, so that finishWalk can tell which steps still hold a busy
    // count.
    walk->answered.assign(walk->steps.size(), false);
    for (std::size_t i = 0; i < walk->steps.size(); ++i)
        countUnderWay(*walk, i, +1);
    // The steps are copied into the thread's lambda, so the thread never touches the Walk, which
    // only the window-side callbacks hold.
    walk->stopped = jobs::stream<WalkResult>(
        this,
        [steps = walk->steps](const std::function<void(WalkResult)>& hand,
                              const std::atomic<bool>& stopped) {
            walkDirectories(steps, hand, stopped);
        },
        [this, walk](const std::vector<WalkResult>& results) {
            for (const WalkResult& result : results)
                applyResult(*walk, result);
        },
        [this, walk] { finishWalk(*walk); });
    return walk->stopped;
}

void DirectoryTreeModel::applyResult(Walk& walk, const WalkResult& result)
{
    // A reveal finds its nodes by name below the last one reached, not by the ids recorded when it
    // started.
    if (walk.kind == Walk::Kind::Reveal) {
        applyRevealed(walk, result);
        return;
    }
    countUnderWay(walk, result.step, -1);
    walk.answered[result.step] = true;
    // The node is looked up by id because it may have left the tree since the step was asked; the
    // answer still counts, but it is applied to nothing.
    const auto found = nodesById.find(walk.nodes[result.step]);
    Node* node = found == nodesById.end() ? nullptr : found->second;
    if (node && walk.kind == Walk::Kind::Probe)
        applyProbe(node, result);
    else if (node)
        applyListing(node, result);
    // std::exchange clears the callback, so it runs at most once and finishWalk does not run it
    // again.
    if (result.step == walk.focusChecked && walk.onFocusChecked)
        std::exchange(walk.onFocusChecked, {})();
}

void DirectoryTreeModel::applyRevealed(Walk& walk, const WalkResult& result)
{
    // Once the way is broken, later answers are ignored while the thread stops.
    if (walk.wayBroken)
        return;
    // With nothing reached yet, the first name ("/") is looked for among the invisible root's
    // children.
    Node* parent = walk.reached ? nodesById[walk.reached] : invisibleRoot.get();
    Node* node = parent ? parent->childNamed(walk.way[result.step]) : nullptr;
    if (!node || isGoneError(result.openError)) {
        // Gone: its nearest existing ancestor is as far as the way goes.
        walk.wayBroken = true;
        walk.stopped->store(true);
        return;
    }
    // Only the node recorded at the start is uncounted; a node created on the way by this walk's
    // earlier listings was never counted.
    countUnderWay(walk, result.step, -1);
    walk.answered[result.step] = true;
    applyListing(node, result);
    walk.reached = node->id;
    if (walk.onReached)
        walk.onReached(indexOf(node));
}

void DirectoryTreeModel::applyProbe(Node* node, const WalkResult& result)
{
    // Set even when nothing changed, so that probe() does not ask again in this generation.
    node->probedGeneration = generation;
    if (result.unchanged || node->read)
        return;
    const QModelIndex index = indexOf(node);
    // Asked before and after the new presence is set, so the view is told only when the mark it
    // shows would change.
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
    // The row itself is also repainted.
    emit dataChanged(index, index);
}

void DirectoryTreeModel::countUnderWay(const Walk& walk, std::size_t step, int change)
{
    // A node no longer in the tree has no count left to change.
    const auto found = nodesById.find(walk.nodes[step]);
    if (found == nodesById.end())
        return;
    // Other tasks, such as passing through or reaching, keep no directory busy.
    if (walk.steps[step].task == Task::List)
        found->second->listingsUnderWay += change;
    else if (walk.steps[step].task == Task::Probe)
        found->second->probesUnderWay += change;
}

void DirectoryTreeModel::finishWalk(Walk& walk)
{
    // What this walk asked and never answered (it was stopped) is free again;
    // what other walks asked of the same directories stays theirs.
    for (std::size_t i = 0; i < walk.steps.size(); ++i) {
        if (!walk.answered[i])
            countUnderWay(walk, i, -1);
    }
    --readsUnderWay;
    if (walk.forUser && --userReadsUnderWay == 0)
        emit readingForUserChanged(false);
    // A walk stopped before its focus step answered, or one with no such step, still calls back,
    // so the caller never waits forever.
    if (walk.onFocusChecked)
        std::exchange(walk.onFocusChecked, {})();
    if (walk.onDone) {
        // When reached is not a known node, onDone gets an invalid index.
        const auto reached = nodesById.find(walk.reached);
        std::exchange(walk.onDone,
                      {})(reached == nodesById.end() ? QModelIndex() : indexOf(reached->second));
    }
}
