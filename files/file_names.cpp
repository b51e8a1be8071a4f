#include "files/file_names.h"

#include "files/memory_blocks.h"
#include "files/open_directory.h"
#include "files/second_core.h"
#include "files/thread_check.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace {

constexpr qsizetype progressStep = 4096;
// Names go beside the reading in batches of at most this many names and
// bytes: small blocks, which the C library gives again to the next batch,
// never blocks so large that each comes from the system and goes back.
constexpr qsizetype batchNames = 1024;
constexpr qsizetype batchBytes = qsizetype(16) * 1024;

LineList newBatch()
{
    LineList batch;
    batch.reserve(batchNames, batchBytes + NAME_MAX);
    return batch;
}

// Names handed from the reading to the work beside it, a batch at a time,
// and the keys that work made of them.
class Batches {
public:
    // Waits while the work beside is many batches behind: the names are then
    // not held twice for long, when the reading outruns it.
    void hand(LineList batch)
    {
        {
            std::unique_lock held(lock);
            changed.wait(held, [this] { return waiting.size() < mostWaiting; });
            waiting.push_back(std::move(batch));
        }
        changed.notify_all();
    }

    void end()
    {
        {
            const std::lock_guard held(lock);
            ended = true;
        }
        changed.notify_all();
    }

    // The next batch in turn; nothing once the reading has ended and all are taken.
    std::optional<LineList> next()
    {
        std::unique_lock held(lock);
        changed.wait(held, [this] { return !waiting.empty() || ended; });
        if (waiting.empty())
            return std::nullopt;
        LineList batch = std::move(waiting.front());
        waiting.pop_front();
        held.unlock();
        changed.notify_all();
        return batch;
    }

    void keysMade(DisplayKeys made)
    {
        {
            const std::lock_guard held(lock);
            keys = std::move(made);
        }
        changed.notify_all();
    }

    DisplayKeys waitForKeys()
    {
        std::unique_lock held(lock);
        changed.wait(held, [this] { return keys.has_value(); });
        return *std::exchange(keys, std::nullopt);
    }

private:
    static constexpr size_t mostWaiting = 4;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<LineList> waiting;
    bool ended = false;
    std::optional<DisplayKeys> keys;
};

// The work beside the reading: sort keys, and the caller's own, which it
// finishes while the names are sorted.
class BesideWork {
public:
    BesideWork(const BesideReading& besideReading, const AfterReading& afterReading)
        : besideReading(besideReading)
        , afterReading(afterReading)
        , done(startOnSecondCore([this] {
            DisplayKeys keys;
            while (const std::optional<LineList> batch = batches.next())
                take(*batch, keys);
            batches.keysMade(std::move(keys));
            if (this->afterReading)
                this->afterReading();
        }))
        // Where no second thread runs, each batch is taken as it comes, so
        // that no batch is held beside the names meanwhile.
        , inTurn(done.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
    {}
    BesideWork(const BesideWork&) = delete;
    BesideWork& operator=(const BesideWork&) = delete;
    ~BesideWork() { finish(); }

    void hand(LineList batch)
    {
        if (inTurn)
            take(batch, keysInTurn);
        else
            batches.hand(std::move(batch));
    }

    // The keys of all the names handed over, once made.
    DisplayKeys keys()
    {
        batches.end();
        if (inTurn)
            return std::exchange(keysInTurn, {});
        return batches.waitForKeys();
    }

    // Waits until the work is done.
    void finish()
    {
        if (!done.valid())
            return;
        batches.end();
        done.get();
    }

private:
    void take(const LineList& batch, DisplayKeys& keys)
    {
        keys.add(batch);
        if (besideReading)
            besideReading(batch);
    }

    const BesideReading& besideReading;
    const AfterReading& afterReading;
    DisplayKeys keysInTurn; // where batches are taken as they come
    Batches batches;
    std::future<void> done;
    bool inTurn = false;
};

} // namespace

FileResult<FileNames> readFileNames(const QString& directory, std::atomic<qsizetype>* progress,
                                    const BesideReading& besideReading,
                                    const AfterReading& afterReading)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    const OpenDirectory opened = OpenDirectory::at(directory);
    FileNames files;
    files.stamp = opened.stamp();
    files.stampIsReliable = stampIsSettled(files.stamp);
    DirectoryListing entries(opened);
    if (!entries.isOpen())
        return systemFailure(directory, FileAction::List, entries.error());
    BesideWork beside(besideReading, afterReading);
    LineList batch = newBatch();
    while (const dirent* entry = entries.next()) {
        if (isDotName(*entry) || isDirectoryEntry(entries.handle(), *entry))
            continue;
        const QByteArrayView name(entry->d_name,
                                  static_cast<qsizetype>(std::strlen(entry->d_name)));
        files.names.append(name);
        batch.append(name);
        if (batch.size() == batchNames || batch.byteSize() >= batchBytes)
            beside.hand(std::exchange(batch, newBatch()));
        if (progress && files.names.size() % progressStep == 0)
            progress->store(files.names.size(), std::memory_order_relaxed);
    }
    if (!batch.isEmpty())
        beside.hand(std::exchange(batch, {}));
    if (entries.error() != 0)
        return systemFailure(directory, FileAction::List, entries.error());
    DisplayKeys keys = beside.keys();
    sortForDisplay(files.names, std::move(keys));
    beside.finish();
    giveBackFreedMemory(); // what the work beside held
    return files;
}
