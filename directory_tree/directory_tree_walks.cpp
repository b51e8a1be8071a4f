// DirectoryTreeModel: the walks that read the tree's directories: for the user,
// for expand marks, on the way to a directory, and to refresh what is shown.

#include "directory_tree/directory_node.h"
#include "directory_tree/directory_tree_model.h"

namespace {

using Task = WalkStep::Task;

} // namespace

void DirectoryTreeModel::probe(const QModelIndex& index, bool again)
{
    if (index.isValid())
        reads.probe(nodeOf(index), again, generation);
}

std::shared_ptr<std::atomic<bool>> DirectoryTreeModel::reveal(const QString& path, Found onReached,
                                                              Found onDone)
{
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Reveal;
    walk->onReached = std::move(onReached);
    walk->onDone = std::move(onDone);
    walk->way = QStringList{"/"} + path.split('/', Qt::SkipEmptyParts);
    WalkPlanner(*walk, keptWays, nodes.invisibleRoot()).addWayFromRoot();
    return reads.start(walk);
}

void DirectoryTreeModel::refresh(const ShownTest& shown, std::function<void()> onFocusChecked)
{
    ++generation;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    WalkPlanner planner(*walk, keptWays, nodes.invisibleRoot());
    // The way to the focus first: the base directory must not be one that went away.
    planner.addWayTo(nodeOf(nearestIndexForPath(keptWays.focusPath())), generation);
    walk->focusChecked = static_cast<qsizetype>(walk->steps.size()) - 1;
    walk->onFocusChecked = std::move(onFocusChecked);
    planner.addShownBelow(nodes.fileSystemRoot(), shownNodes(shown), generation);
    reads.start(walk);
}

void DirectoryTreeModel::refreshBelow(const QModelIndex& index, const ShownTest& shown)
{
    Node* node = nodeOf(index);
    if (!index.isValid() || !node->read || reads.waitsBelow(node))
        return;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    WalkPlanner(*walk, keptWays, nodes.invisibleRoot())
        .addShownBelow(node, shownNodes(shown), generation);
    if (!walk->steps.empty())
        reads.start(walk);
}

WalkPlanner::ShownTest DirectoryTreeModel::shownNodes(const ShownTest& shown) const
{
    return [this, &shown](Node* node) { return shown(indexOf(node)); };
}
