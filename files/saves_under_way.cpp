#include "files/saves_under_way.h"

#include <condition_variable>
#include <mutex>

namespace {

struct Running {
    std::mutex lock;
    std::condition_variable ended;
    int saves = 0;
};

// Never destroyed: a save on a thread of its own may still end after main returns.
Running& running()
{
    static auto* const state = new Running;
    return *state;
}

} // namespace

SaveUnderWay::SaveUnderWay()
{
    const std::lock_guard held(running().lock);
    ++running().saves;
}

SaveUnderWay::~SaveUnderWay()
{
    {
        const std::lock_guard held(running().lock);
        --running().saves;
    }
    running().ended.notify_all();
}

bool waitUntilNoSaveRuns(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock held(running().lock);
    return running().ended.wait_until(held, deadline, [] { return running().saves == 0; });
}
