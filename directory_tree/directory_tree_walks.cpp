// DirectoryTreeModel: the walks that read the tree's directories: for the user,
// for expand marks, on the way to a directory, and to refresh what is shown.

#include "directory_tree/directory_node.h"
#include "directory_tree/directory_tree_model.h"

namespace {

using Task = WalkStep::Task;

} // namespace

bool DirectoryTreeModel::waitsBelow(const Node* node) const
{
    // A thread that has not answered may be blocked in any directory on the
    // way: nothing is asked below it until it answers.
    for (const Node* step = node; step && step != invisibleRoot.get(); step = step->parent) {
        if (step->underWay())
            return true;
    }
    return false;
}

void DirectoryTreeModel::readForUser(Node* node)
{
    if (node->listingsUnderWay > 0)
        return;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Read;
    walk->forUser = true;
    WalkPlanner(*walk, keptWays, invisibleRoot.get()).add(node, Task::List);
    reads.start(walk);
}

void DirectoryTreeModel::probe(const QModelIndex& index, bool again)
{
    Node* node = nodeOf(index);
    if (!index.isValid() || node->underWay())
        return;
    if (!again && (node->read || node->probedGeneration == generation))
        return;
    probesDue.push_back(node->id);
    probeTimer.start();
}

void DirectoryTreeModel::flushProbes()
{
    // One thread each: a folder that never answers holds up no other mark.
    for (const quint64 id : std::exchange(probesDue, {})) {
        const auto found = nodesById.find(id);
        if (found == nodesById.end() || waitsBelow(found->second))
            continue;
        Node* node = found->second;
        auto walk = std::make_shared<Walk>();
        walk->kind = node->read ? Walk::Kind::Read : Walk::Kind::Probe;
        WalkPlanner(*walk, keptWays, invisibleRoot.get())
            .add(node, node->read ? Task::List : Task::Probe);
        reads.start(walk);
    }
}

std::shared_ptr<std::atomic<bool>> DirectoryTreeModel::reveal(const QString& path, Found onReached,
                                                              Found onDone)
{
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Reveal;
    walk->onReached = std::move(onReached);
    walk->onDone = std::move(onDone);
    walk->way = QStringList{"/"} + path.split('/', Qt::SkipEmptyParts);
    WalkPlanner(*walk, keptWays, invisibleRoot.get()).addWayFromRoot();
    return reads.start(walk);
}

void DirectoryTreeModel::refresh(const ShownTest& shown, std::function<void()> onFocusChecked)
{
    ++generation;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    WalkPlanner planner(*walk, keptWays, invisibleRoot.get());
    // The way to the focus first: the base directory must not be one that went away.
    planner.addWayTo(nodeOf(nearestIndexForPath(keptWays.focusPath())), generation);
    walk->focusChecked = static_cast<qsizetype>(walk->steps.size()) - 1;
    walk->onFocusChecked = std::move(onFocusChecked);
    planner.addShownBelow(fileSystemRoot(), shownNodes(shown), generation);
    reads.start(walk);
}

void DirectoryTreeModel::refreshBelow(const QModelIndex& index, const ShownTest& shown)
{
    Node* node = nodeOf(index);
    if (!index.isValid() || !node->read || waitsBelow(node))
        return;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    WalkPlanner(*walk, keptWays, invisibleRoot.get())
        .addShownBelow(node, shownNodes(shown), generation);
    if (!walk->steps.empty())
        reads.start(walk);
}

WalkPlanner::ShownTest DirectoryTreeModel::shownNodes(const ShownTest& shown) const
{
    return [this, &shown](Node* node) { return shown(indexOf(node)); };
}
