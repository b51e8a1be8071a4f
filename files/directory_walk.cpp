#include "files/directory_walk.h"

#include "files/open_directory.h"
#include "files/thread_check.h"

#include <deque>

namespace {

// Handles of the directories from the root down to the one last reached. Only
// the deepest ones are held open, so that a chain of any depth needs a bounded
// number of descriptors; a shallower one is opened again from the root when
// the walk comes back to it.
class WayDown {
public:
    // The directory at depth with that name, reached from the one above it.
    const OpenDirectory& reach(int depth, const QString& name)
    {
        while (static_cast<int>(names.size()) > depth)
            pop();
        if (depth == 0) {
            names.push_back(name);
            handles.push_back(OpenDirectory::at("/"));
        } else {
            const OpenDirectory& parent = deepest();
            names.push_back(name);
            handles.push_back(parent.child(name));
        }
        if (handles.size() > mostOpen)
            handles.pop_front();
        return handles.back();
    }

private:
    static constexpr std::size_t mostOpen = 256;

    void pop()
    {
        names.pop_back();
        if (!handles.empty())
            handles.pop_back();
    }

    // The handle of the directory last reached, opened again when it was
    // closed to save descriptors.
    const OpenDirectory& deepest()
    {
        if (handles.empty() && !names.empty()) {
            OpenDirectory directory = OpenDirectory::at("/");
            for (std::size_t level = 1; level < names.size(); ++level)
                directory = directory.child(names[level]);
            handles.push_back(std::move(directory));
        }
        return handles.back();
    }

    std::vector<QString> names;        // from the root down
    std::deque<OpenDirectory> handles; // of the deepest names
};

bool isCurrent(const WalkStep& step, const FileStamp& stamp)
{
    return step.known && step.known->exists && stamp == *step.known && stampIsSettled(stamp);
}

void list(const WalkStep& step, const OpenDirectory& directory, WalkResult& result)
{
    result.listing = readSubdirectories(directory);
    for (const QString& name : step.keptChildNames) {
        if (entryMayExist(directory, name))
            result.keptSteps.append(name);
    }
}

} // namespace

void walkDirectories(const std::vector<WalkStep>& steps,
                     const std::function<void(WalkResult)>& found, const std::atomic<bool>& stopped)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    WayDown way;
    for (qsizetype index = 0; index < static_cast<qsizetype>(steps.size()); ++index) {
        if (stopped.load(std::memory_order_relaxed))
            return;
        const WalkStep& step = steps[index];
        const OpenDirectory& directory = way.reach(step.depth, step.name);
        if (step.task == WalkStep::Task::PassThrough)
            continue;
        WalkResult result;
        result.step = index;
        result.openError = directory.isOpen() ? 0 : directory.error();
        result.stamp = directory.stamp();
        result.stampSettled = result.stamp.exists && stampIsSettled(result.stamp);
        result.unchanged = isCurrent(step, result.stamp);
        if (!result.unchanged && step.task == WalkStep::Task::List)
            list(step, directory, result);
        else if (!result.unchanged && step.task == WalkStep::Task::Probe)
            result.presence = probeSubdirectories(directory);
        found(std::move(result));
    }
}
