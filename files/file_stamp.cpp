/*
 * Takes stamps of files with stat and judges whether a stamp can be trusted to change with the
 * file's next change. LookupStamps keeps, for each path in the order added, its stamp and whether
 * it had settled. unchanged() stats every path again to compare them.
 */
#include "files/file_stamp.h"

#include "files/name_codec.h"
#include "files/thread_check.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

long long timeInNanoseconds(const timespec& time)
{
    // Seconds are scaled to nanoseconds and the nanosecond part is added, so two times compare as
    // one number.
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

FileStamp fileStamp(const QString& path)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    struct stat info {};
    // stat follows links; any failure, not only a missing file, gives a stamp with exists false.
    if (::stat(encodeBytes(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
}

FileStamp stampOf(const struct stat& info)
{
    return {.exists = true,
            .device = info.st_dev,
            .inode = info.st_ino,
            .size = info.st_size,
            .modifiedNanoseconds = timeInNanoseconds(info.st_mtim),
            .changedNanoseconds = timeInNanoseconds(info.st_ctim)};
}

namespace {

constexpr long long second = 1'000'000'000;
constexpr long long fineSettleNs = 50'000'000;
constexpr long long coarseSettleNs = 2 * second;

} // namespace

bool stampIsSettled(const FileStamp& stamp)
{
    if (!stamp.exists)
        return false;
    // When both times are whole seconds the clock is taken as coarse and two seconds must pass;
    // otherwise 50 ms. A change 1.5 s ago is not settled with whole-second times, but is settled
    // with finer ones.
    const bool wholeSeconds =
        stamp.modifiedNanoseconds % second == 0 && stamp.changedNanoseconds % second == 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long latest = std::max(stamp.modifiedNanoseconds, stamp.changedNanoseconds);
    return timeInNanoseconds(now) - latest >= (wholeSeconds ? coarseSettleNs : fineSettleNs);
}

FileStamp LookupStamps::add(const QString& path)
{
    const FileStamp stamp = fileStamp(path);
    looked.append({path, stamp, stampIsSettled(stamp)});
    return stamp;
}

bool LookupStamps::unchanged() const
{
    return !looked.isEmpty() && std::all_of(looked.begin(), looked.end(), [](const Looked& file) {
        const FileStamp now = fileStamp(file.path);
        // A file missing both then and now counts as unchanged; one that existed must also have
        // settled when it was stamped.
        return now == file.stamp && (file.settled || !now.exists);
    });
}

FileStamp LookupStamps::stampOf(const QString& path) const
{
    for (const Looked& file : looked) {
        // If a path was added twice, its first stamp is the one returned.
        if (file.path == path)
            return file.stamp;
    }
    return {};
}
