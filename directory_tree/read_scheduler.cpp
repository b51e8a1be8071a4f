/*
 * Starts each TreeWalk as a job stream and counts every step's listing or probe as under way on
 * its node until it answers or the walk ends. It also keeps totals of walks and of walks for the
 * user, signalling when the latter start or stop. finish takes back the unanswered steps, then
 * calls walkEnded; probes are gathered and flushed on a zero timer, one walk each.
 */
#include "directory_tree/read_scheduler.h"

#include "directory_tree/directory_node.h"
#include "directory_tree/walk_planner.h"
#include "window_runtime/jobs.h"

#include <utility>

namespace {

using Task = WalkStep::Task;

} // namespace

ReadScheduler::ReadScheduler(const NodesById& nodes, const DirectoryNode* invisibleRoot,
                             const KeptWays& keptWays, ResultTaker applyResult, WalkEnd walkEnded)
    : nodes(nodes)
    , invisibleRoot(invisibleRoot)
    , keptWays(keptWays)
    , applyResult(std::move(applyResult))
    , walkEnded(std::move(walkEnded))
{
    probeTimer.setSingleShot(true);
    probeTimer.setInterval(0);
    connect(&probeTimer, &QTimer::timeout, this, &ReadScheduler::flushProbes);
}

std::shared_ptr<std::atomic<bool>> ReadScheduler::start(const std::shared_ptr<TreeWalk>& walk)
{
    // Counts rise before the stream starts, so the decrements in noteAnswered and finish come
    // after them.
    ++readsUnderWay;
    // Only the first user walk emits: 0 to 1 emits true, 1 to 2 does not.
    if (walk->forUser && userReadsUnderWay++ == 0)
        emit readingForUserChanged(true);
    walk->answered.assign(walk->steps.size(), false);
    for (std::size_t i = 0; i < walk->steps.size(); ++i)
        countUnderWay(*walk, i, +1);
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
        [this, walk] { finish(*walk); });
    return walk->stopped;
}

void ReadScheduler::noteAnswered(TreeWalk& walk, std::size_t step)
{
    countUnderWay(walk, step, -1);
    walk.answered[step] = true;
}

void ReadScheduler::countUnderWay(const TreeWalk& walk, std::size_t step, int change)
{
    // A step with node 0 (passed through on the way), or whose node is gone from the map, changes
    // no count.
    const auto found = nodes.find(walk.nodes[step]);
    if (found == nodes.end())
        return;
    if (walk.steps[step].task == Task::List)
        found->second->listingsUnderWay += change;
    else if (walk.steps[step].task == Task::Probe)
        found->second->probesUnderWay += change;
}

void ReadScheduler::finish(TreeWalk& walk)
{
    // What this walk asked and never answered (it was stopped) is free again;
    // what other walks asked of the same directories stays theirs.
    for (std::size_t i = 0; i < walk.steps.size(); ++i) {
        // Answered steps were taken back by noteAnswered; taking them again would drive a count
        // too low.
        if (!walk.answered[i])
            countUnderWay(walk, i, -1);
    }
    --readsUnderWay;
    if (walk.forUser && --userReadsUnderWay == 0)
        emit readingForUserChanged(false);
    walkEnded(walk);
}

bool ReadScheduler::waitsBelow(const DirectoryNode* node) const
{
    // A thread that has not answered may be blocked in any directory on the
    // way: nothing is asked below it until it answers.
    for (const DirectoryNode* step = node; step && step != invisibleRoot; step = step->parent) {
        if (step->underWay())
            return true;
    }
    return false;
}

void ReadScheduler::readForUser(DirectoryNode* node)
{
    // A listing already under way will answer, so a second one is not started.
    if (node->listingsUnderWay > 0)
        return;
    auto walk = std::make_shared<TreeWalk>();
    walk->kind = TreeWalk::Kind::Read;
    walk->forUser = true;
    WalkPlanner(*walk, keptWays, invisibleRoot).add(node, Task::List);
    start(walk);
}

void ReadScheduler::probe(DirectoryNode* node, bool again, int generation)
{
    if (node->underWay())
        return;
    // Without again, a node that is read, or already probed in this generation, is skipped.
    if (!again && (node->read || node->probedGeneration == generation))
        return;
    probesDue.push_back(node->id);
    // Restarting the zero timer gathers every probe asked in one pass of the event loop into one
    // flush.
    probeTimer.start();
}

void ReadScheduler::flushProbes()
{
    // One thread each: a folder that never answers holds up no other mark.
    for (const quint64 id : std::exchange(probesDue, {})) {
        const auto found = nodes.find(id);
        // A node that is gone, or below a directory under way, is dropped, not kept for later.
        if (found == nodes.end() || waitsBelow(found->second))
            continue;
        DirectoryNode* node = found->second;
        auto walk = std::make_shared<TreeWalk>();
        // A node read since it was asked for is listed instead of probed.
        walk->kind = node->read ? TreeWalk::Kind::Read : TreeWalk::Kind::Probe;
        WalkPlanner(*walk, keptWays, invisibleRoot)
            .add(node, node->read ? Task::List : Task::Probe);
        start(walk);
    }
}
