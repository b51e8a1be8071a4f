/*
 * Keeps every save of the process in one list, guarded by one mutex, with one condition variable
 * that is notified on every change. A SaveUnderWay enters at once as Writing with no target. A
 * SaveTurn enters as Finding, then begin() gives it a target and waits until no earlier entry in
 * the list writes or waits for that target. An entry leaves the list only through remove(), which
 * sets its final stage and wakes all waiters. These include begin(), waitUntilNoSaveRuns() and
 * writesInPlace(), which blocks once stopSavesFromWritingInPlace() has set ending.
 */
#include "files/saves_under_way.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>

// Finding means the target is not known yet, so earlierOf and savesUnderWay skip the save; Left
// and Ended are set only as the save leaves the list.
enum class RunningStage { Finding, Waiting, Writing, Left, Ended };

struct RunningSave {
    SaveNamed named;
    std::optional<SaveTarget> target; // a turn's, once found
    // A SaveUnderWay keeps this default, so its entry counts as writing from the start.
    RunningStage stage = RunningStage::Writing;
    bool inPlace = false;
};

namespace {

struct Registry {
    std::mutex lock;
    std::condition_variable changed;
    std::list<std::shared_ptr<RunningSave>> saves; // in the order they were given
    bool ending = false;                           // no save may begin to write in place
};

// Never destroyed: a save on a thread of its own may still end after main returns.
Registry& registry()
{
    // Allocated and never freed, so no destructor runs at exit while a worker may still lock it.
    static auto* const state = new Registry;
    return *state;
}

std::shared_ptr<RunningSave> enter(RunningSave save)
{
    auto entered = std::make_shared<RunningSave>(std::move(save));
    const std::lock_guard held(registry().lock);
    registry().saves.push_back(entered);
    return entered;
}

// With the lock held.
void remove(const std::shared_ptr<RunningSave>& save, RunningStage stage)
{
    // The stage is set under the same lock, so a save woken in begin() sees Left, and notify_all
    // wakes it along with any waitUntilNoSaveRuns.
    registry().saves.remove(save);
    save->stage = stage;
    registry().changed.notify_all();
}

// With the lock held: the first save given before this one that writes the
// same target, or waits to.
std::shared_ptr<RunningSave> earlierOf(const RunningSave& later)
{
    // The list is in the order saves were given, so reaching later itself ends the search. For
    // example, A (Writing, T), B (Finding), C (Waiting, T) gives A for C.
    for (const std::shared_ptr<RunningSave>& save : registry().saves) {
        if (save.get() == &later)
            return nullptr;
        if (save->target == later.target && save->stage != RunningStage::Finding)
            return save;
    }
    return nullptr;
}

} // namespace

SaveUnderWay::SaveUnderWay()
    : save(enter({}))
{}

SaveUnderWay::~SaveUnderWay()
{
    const std::lock_guard held(registry().lock);
    remove(save, RunningStage::Ended);
}

void SaveUnderWay::describe(const QString& path)
{
    const std::lock_guard held(registry().lock);
    save->named.path = path;
}

void SaveUnderWay::writesInPlace()
{
    std::unique_lock held(registry().lock);
    // The program ends without waiting for saves: this one is not begun.
    registry().changed.wait(held, [] { return !registry().ending; });
    save->inPlace = true;
}

SaveTurn::SaveTurn(SaveNamed named)
    : save(enter({.named = std::move(named), .target = {}, .stage = RunningStage::Finding}))
{}

SaveTurn::~SaveTurn()
{
    end();
}

bool SaveTurn::begin(const SaveTarget& target)
{
    std::unique_lock held(registry().lock);
    // A turn left while still Finding has already been removed, so it must not write.
    if (save->stage != RunningStage::Finding)
        return false;
    save->target = target;
    save->stage = RunningStage::Waiting;
    registry().changed.notify_all(); // for those who watch the saves
    registry().changed.wait(
        held, [this] { return save->stage == RunningStage::Left || !earlierOf(*save); });
    if (save->stage == RunningStage::Left)
        return false;
    save->stage = RunningStage::Writing;
    return true;
}

void SaveTurn::end()
{
    const std::lock_guard held(registry().lock);
    // leave() or an earlier end() may already have removed it, so the destructor's call does
    // nothing then.
    if (save->stage != RunningStage::Left && save->stage != RunningStage::Ended)
        remove(save, RunningStage::Ended);
}

SaveTurn::Left SaveTurn::leave()
{
    const std::lock_guard held(registry().lock);
    switch (save->stage) {
    case RunningStage::Finding:
        remove(save, RunningStage::Left);
        return {Stage::Finding, std::nullopt};
    case RunningStage::Waiting: {
        // Looked up before removal, since earlierOf searches only up to this save's own place in
        // the list.
        const std::shared_ptr<RunningSave> earlier = earlierOf(*save);
        remove(save, RunningStage::Left);
        return {Stage::Waiting, earlier ? std::optional(earlier->named) : std::nullopt};
    }
    // Also reached for Left or Ended; a save that is writing is not removed and goes on to its
    // end.
    default:
        return {Stage::Writing, std::nullopt};
    }
}

std::vector<SaveSeen> savesUnderWay()
{
    std::vector<SaveSeen> seen;
    const std::lock_guard held(registry().lock);
    for (const std::shared_ptr<RunningSave>& save : registry().saves)
        if (save->stage != RunningStage::Finding)
            seen.push_back({save->named, save->inPlace, save->stage == RunningStage::Waiting});
    return seen;
}

bool waitUntilNoSaveRuns(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock held(registry().lock);
    // At the deadline wait_until returns the predicate's value, so it is false only if saves
    // remain.
    return registry().changed.wait_until(held, deadline, [] { return registry().saves.empty(); });
}

bool stopSavesFromWritingInPlace()
{
    const std::lock_guard held(registry().lock);
    const auto& saves = registry().saves;
    // inPlace is set in writesInPlace under this same lock after its wait. So either a save is
    // already marked, or any later one blocks on ending.
    if (std::any_of(saves.begin(), saves.end(), [](const auto& save) { return save->inPlace; }))
        return false;
    registry().ending = true;
    return true;
}
