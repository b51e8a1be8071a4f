/*
 * Builds the steps of one TreeWalk. Each step names a directory by depth and name, carries its
 * settled stamp if it has one and, for a listing, the child names the kept ways keep there. add
 * puts in front of each node only the pass-through steps that lead to it from the last added way,
 * so nodes added depth first repeat no shared ancestor. addWayFromRoot plans the walk's way by
 * name, addWayTo plans the way to the focus, and addShownBelow plans the shown expanded
 * directories.
 */
#include "directory_tree/walk_planner.h"

#include "directory_tree/directory_node.h"
#include "directory_tree/kept_ways.h"
#include "directory_tree/read_scheduler.h"

#include <utility>

namespace {

using Task = WalkStep::Task;

} // namespace

WalkPlanner::WalkPlanner(TreeWalk& walk, const KeptWays& keptWays,
                         const DirectoryNode* invisibleRoot)
    : walk(walk)
    , keptWays(keptWays)
    , invisibleRoot(invisibleRoot)
{}

WalkStep WalkPlanner::stepFor(const DirectoryNode* node, WalkStep::Task task,
                              const WayMembership* membership) const
{
    WalkStep step;
    step.depth = node->depth;
    step.name = node->name;
    step.task = task;
    // A stamp goes with the step only when the node is read and its stamp has settled.
    if (node->read && node->stampSettled)
        step.known = node->stamp;
    if (task == Task::List)
        step.keptChildNames = membership ? keptWays.keptChildNames(node->depth, *membership)
                                         : keptWays.keptChildNames(node);
    return step;
}

void WalkPlanner::add(DirectoryNode* node, WalkStep::Task task, const WayMembership* membership)
{
    // Only the steps above node that are not on the way passed last are
    // added, so that depth first a chain costs one step per level.
    std::vector<DirectoryNode*> chain;
    // Climbs from node's parent and stops at the first ancestor that the last add left on way at
    // its own depth.
    DirectoryNode* step = node->parent;
    for (; step && step != invisibleRoot; step = step->parent) {
        const auto depth = static_cast<std::size_t>(step->depth);
        if (depth < way.size() && way[depth] == step)
            break;
        chain.push_back(step);
    }
    // way keeps only the shared part: with a shared ancestor at depth 2, entries 0 to 2 stay; with
    // none, it empties.
    way.resize(step && step != invisibleRoot ? step->depth + 1 : 0);
    // Pass-through steps go root first, with node 0: they are only read on the way.
    for (auto above = chain.rbegin(); above != chain.rend(); ++above) {
        walk.steps.push_back(stepFor(*above, Task::PassThrough, nullptr));
        walk.nodes.push_back(0);
        way.push_back(*above);
    }
    walk.steps.push_back(stepFor(node, task, membership));
    walk.nodes.push_back(node->id);
    way.push_back(node);
}

void WalkPlanner::addWayFromRoot()
{
    // The nodes already there on the way, for what is known of them.
    const DirectoryNode* node = invisibleRoot;
    WayMembership membership{true, true};
    for (int level = 0; level < walk.way.size(); ++level) {
        // Once a name is missing from the tree, every deeper node is null too, and its step
        // carries no stamp.
        node = node ? node->childNamed(walk.way[level]) : nullptr;
        WalkStep step;
        step.depth = level;
        step.name = walk.way[level];
        step.task = Task::List;
        if (node && node->read && node->stampSettled)
            step.known = node->stamp;
        if (level > 0)
            membership = keptWays.membershipOfChild(membership, level, step.name);
        step.keptChildNames = keptWays.keptChildNames(level, membership);
        walk.steps.push_back(std::move(step));
        // A node already under way gets 0, so this walk adds no count to it.
        walk.nodes.push_back(node && !node->underWay() ? node->id : 0);
    }
}

void WalkPlanner::addWayTo(DirectoryNode* focus, int generation)
{
    std::vector<DirectoryNode*> focusWay;
    for (DirectoryNode* node = focus; node != invisibleRoot; node = node->parent)
        focusWay.push_back(node);
    WayMembership membership{true, true};
    // Stops at the first directory under way: nothing is asked below one.
    for (auto node = focusWay.rbegin(); node != focusWay.rend() && !(*node)->underWay(); ++node) {
        if ((*node)->depth > 0)
            membership = keptWays.membershipOfChild(membership, (*node)->depth, (*node)->name);
        // Only the read directories on the way are listed; the loop still goes on past an unread
        // one.
        if ((*node)->read) {
            add(*node, Task::List, &membership);
            (*node)->checkedGeneration = generation; // not twice below
        }
    }
}

void WalkPlanner::addShownBelow(DirectoryNode* top, const ShownTest& shown, int generation)
{
    // Depth first over the expanded directories, without recursion: a chain
    // may be thousands of levels deep.
    std::vector<std::pair<DirectoryNode*, WayMembership>> pending{
        {top, keptWays.membershipOf(top)}};
    while (!pending.empty()) {
        const auto [node, membership] = pending.back();
        pending.pop_back();
        // An unread, under-way or hidden node is skipped along with everything below it.
        if (!node->read || node->underWay() || !shown(node))
            continue;
        // A node listed already in this generation (by addWayTo) gets no second step but is still
        // descended.
        if (node->checkedGeneration != generation) {
            node->checkedGeneration = generation;
            add(node, Task::List, &membership);
        }
        // Pushed in reverse, so the children pop, and are planned, in their own order.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.emplace_back(child->get(), keptWays.membershipOfChild(
                                                   membership, (*child)->depth, (*child)->name));
    }
}
