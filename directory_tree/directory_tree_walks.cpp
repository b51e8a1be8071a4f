// DirectoryTreeModel: which directories each kind of reading visits, in the
// order the tree shows them, so that one pass reaches each from its parent.

#include "directory_tree/directory_tree_model.h"
#include "directory_tree/directory_tree_node.h"

namespace {

using Task = WalkStep::Task;

} // namespace

WalkStep DirectoryTreeModel::stepFor(Node* node, WalkStep::Task task, const OnWays* ways) const
{
    WalkStep step;
    step.depth = node->depth;
    step.name = node->name;
    step.task = task;
    if (node->read && node->stampSettled)
        step.known = node->stamp;
    if (task == Task::List)
        step.stepsToKeep = ways ? stepsToKeep(node->depth, *ways) : stepsToKeep(node);
    return step;
}

DirectoryTreeModel::OnWays DirectoryTreeModel::OnWays::below(const OnWays& parent,
                                                             const DirectoryTreeModel& model,
                                                             int depth, const QString& name)
{
    return {parent.start && model.startSteps.value(depth - 1) == name,
            parent.focus && model.focusSteps.value(depth - 1) == name};
}

void DirectoryTreeModel::addStep(Walk& walk, Node* node, WalkStep::Task task,
                                 std::vector<Node*>& way, const OnWays* ways) const
{
    // way holds the directories the walk passed through last, one a level
    // from the root: only the steps above node that are not among them are
    // added, so that depth first a chain costs one step per level.
    std::vector<Node*> chain;
    Node* step = node->parent;
    for (; step && step != invisibleRoot.get(); step = step->parent) {
        const auto depth = static_cast<std::size_t>(step->depth);
        if (depth < way.size() && way[depth] == step)
            break;
        chain.push_back(step);
    }
    way.resize(step && step != invisibleRoot.get() ? step->depth + 1 : 0);
    for (auto above = chain.rbegin(); above != chain.rend(); ++above) {
        walk.steps.push_back(stepFor(*above, Task::PassThrough, nullptr));
        walk.nodes.push_back(0);
        way.push_back(*above);
    }
    walk.steps.push_back(stepFor(node, task, ways));
    walk.nodes.push_back(node->id);
    way.push_back(node);
}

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
    std::vector<Node*> way;
    addStep(*walk, node, Task::List, way);
    startWalk(walk);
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
        std::vector<Node*> way;
        addStep(*walk, node, node->read ? Task::List : Task::Probe, way);
        startWalk(walk);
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
    // The nodes already there on the way, for what is known of them.
    Node* node = invisibleRoot.get();
    OnWays ways{true, true};
    for (int level = 0; level < walk->way.size(); ++level) {
        node = node ? node->childNamed(walk->way[level]) : nullptr;
        WalkStep step;
        step.depth = level;
        step.name = walk->way[level];
        step.task = Task::List;
        if (node && node->read && node->stampSettled)
            step.known = node->stamp;
        if (level > 0)
            ways = OnWays::below(ways, *this, level, step.name);
        step.stepsToKeep = stepsToKeep(level, ways);
        walk->steps.push_back(std::move(step));
        walk->nodes.push_back(node && !node->underWay() ? node->id : 0);
    }
    return startWalk(walk);
}

void DirectoryTreeModel::reach(const QString& path, Found onDone)
{
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Reach;
    walk->onDone = std::move(onDone);
    walk->way = QStringList{"/"} + path.split('/', Qt::SkipEmptyParts);
    for (int level = 0; level < walk->way.size(); ++level) {
        WalkStep step;
        step.depth = level;
        step.name = walk->way[level];
        step.task = Task::Reach;
        walk->steps.push_back(std::move(step));
        walk->nodes.push_back(0); // nothing is read: no directory is busy
    }
    startWalk(walk);
}

void DirectoryTreeModel::refresh(const ShownTest& shown, std::function<void()> onFocusChecked)
{
    ++generation;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    std::vector<Node*> way;
    // The way to the focus first: the base directory must not be one that went away.
    std::vector<Node*> focusWay;
    for (Node* node = nodeOf(nearestIndexForPath(focusPath)); node != invisibleRoot.get();
         node = node->parent)
        focusWay.push_back(node);
    OnWays ways{true, true};
    for (auto node = focusWay.rbegin(); node != focusWay.rend() && !(*node)->underWay(); ++node) {
        if ((*node)->depth > 0)
            ways = OnWays::below(ways, *this, (*node)->depth, (*node)->name);
        if ((*node)->read) {
            addStep(*walk, *node, Task::List, way, &ways);
            (*node)->checkedGeneration = generation; // not twice below
        }
    }
    walk->focusChecked = static_cast<qsizetype>(walk->steps.size()) - 1;
    walk->onFocusChecked = std::move(onFocusChecked);
    addShownBelow(*walk, fileSystemRoot(), shown, way);
    startWalk(walk);
}

void DirectoryTreeModel::refreshBelow(const QModelIndex& index, const ShownTest& shown)
{
    Node* node = nodeOf(index);
    if (!index.isValid() || !node->read || waitsBelow(node))
        return;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    std::vector<Node*> way;
    addShownBelow(*walk, node, shown, way);
    if (!walk->steps.empty())
        startWalk(walk);
}

void DirectoryTreeModel::addShownBelow(Walk& walk, Node* top, const ShownTest& shown,
                                       std::vector<Node*>& way)
{
    // Depth first over the expanded directories, without recursion: a chain
    // may be thousands of levels deep.
    std::vector<std::pair<Node*, OnWays>> pending{
        {top, {liesOnWay(top, startSteps), liesOnWay(top, focusSteps)}}};
    while (!pending.empty()) {
        const auto [node, ways] = pending.back();
        pending.pop_back();
        if (!node->read || node->underWay() || !shown(indexOf(node)))
            continue;
        if (node->checkedGeneration != generation) {
            node->checkedGeneration = generation;
            addStep(walk, node, Task::List, way, &ways);
        }
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.emplace_back(child->get(),
                                 OnWays::below(ways, *this, (*child)->depth, (*child)->name));
    }
}
