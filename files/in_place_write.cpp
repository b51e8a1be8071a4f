#include "files/in_place_write.h"

#include <algorithm>
#include <cerrno>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qsizetype chunkSize = 1 << 20;

// Room for a copy of size bytes, leaving the file system as much again.
bool hasRoomFor(int file, qint64 size)
{
    struct statvfs room {};
    return ::fstatvfs(file, &room) == 0 && qint64(room.f_bavail) * qint64(room.f_frsize) / 2 > size;
}

} // namespace

InPlaceWrite::InPlaceWrite(FileDescriptor file, bool readable, qint64 earlierSize)
    : file(std::move(file))
    , readable(readable)
    , earlierSize(earlierSize)
{
    struct stat info {};
    if (::fstat(this->file.get(), &info) == 0)
        earlierMode = info.st_mode;
}

InPlaceWrite::~InPlaceWrite()
{
    if (!copyNeeded)
        removeCopy();
}

// The copy is complete and synced, with its name in the folder, before the
// first byte of the file is overwritten: whatever ends the write part-way
// (the program, a signal, the system going down), the earlier content is there.
// A copy the system fails to sync is kept all the same: it still holds the
// earlier content should the program be ended, and the file's own sync at the
// end of the write meets the same fault and reports it.
void InPlaceWrite::keepCopyBeside(int besideIn, const QByteArray& targetName)
{
    if (!readable || written > 0)
        return;
    folder = besideIn;
    copy = createBeside(folder, targetName, BesideFile::EarlierCopy, 0600);
    if (!copy.descriptor.isOpen())
        return;
    const int from = file.get();
    const int to = copy.descriptor.get();
    // A clone shares the blocks where the file system can (Btrfs, XFS).
    const bool copied = ::ioctl(to, FICLONE, from) == 0 ||
                        (hasRoomFor(to, earlierSize) && copyRange(from, to, 0, earlierSize));
    if (!copied) {
        removeCopy();
        return;
    }
    ::fsync(to);
    syncFolder(folder);
}

void InPlaceWrite::removeCopy()
{
    if (!copy.name.isEmpty())
        ::unlinkat(folder, copy.name.constData(), 0);
    copy = CreatedBeside();
}

void InPlaceWrite::keepOverwrittenBytes(qsizetype size)
{
    // Kept as long as every earlier byte reached so far is kept.
    if (!readable || written >= earlierSize || overwrittenKept != written)
        return;
    QByteArray bytes;
    if (!readAt(file.get(), written, std::min<qint64>(size, earlierSize - written), bytes))
        return;
    overwrittenKept += bytes.size();
    overwritten.append(std::move(bytes));
}

bool InPlaceWrite::write(QByteArrayView content)
{
    while (!content.isEmpty()) {
        const QByteArrayView chunk = content.first(std::min(content.size(), chunkSize));
        keepOverwrittenBytes(chunk.size());
        if (!writeFully(file.get(), chunk, written, written))
            return false;
        content = content.sliced(chunk.size());
    }
    return true;
}

int InPlaceWrite::finish()
{
    // Synced before it is cut, so that a failed write is found while the
    // earlier bytes past the new end are still in the file.
    if (::fsync(file.get()) != 0)
        return errno;
    if (written < earlierSize &&
        (::ftruncate(file.get(), written) != 0 || ::fsync(file.get()) != 0))
        return errno;
    giveModeBack();
    removeCopy();
    return 0;
}

// Not a failure where it cannot be done: the content is in place either way.
void InPlaceWrite::giveModeBack()
{
    if (earlierMode != 0) // known: it holds the file's type too
        lost = applyMode(file.get(), earlierMode).lost;
}

bool InPlaceWrite::putBack()
{
    const bool putBack = putBackOverwrittenBytes() && putBackLength() && ::fsync(file.get()) == 0;
    giveModeBack();
    copyNeeded = !putBack;
    if (putBack)
        removeCopy();
    return putBack;
}

// Only up to where the new content reached: past a file-size limit below the
// earlier size, nothing was changed, and nothing could be written back.
bool InPlaceWrite::putBackOverwrittenBytes()
{
    const qint64 changed = std::min(written, earlierSize);
    if (overwrittenKept < changed)
        return copy.descriptor.isOpen() && copyRange(copy.descriptor.get(), file.get(), 0, changed);
    qint64 done = 0;
    for (const QByteArray& bytes : overwritten) {
        const QByteArrayView part =
            QByteArrayView(bytes).first(std::min<qint64>(bytes.size(), changed - done));
        if (part.isEmpty())
            break;
        if (!writeFully(file.get(), part, done, done))
            return false;
    }
    return true;
}

// A longer new content is cut back; the end of a longer earlier content, if
// it was already cut off, comes back from the copy.
bool InPlaceWrite::putBackLength()
{
    struct stat now {};
    if (::fstat(file.get(), &now) != 0)
        return false;
    if (now.st_size > earlierSize)
        return ::ftruncate(file.get(), earlierSize) == 0;
    if (now.st_size < earlierSize)
        return copy.descriptor.isOpen() &&
               copyRange(copy.descriptor.get(), file.get(), now.st_size, earlierSize - now.st_size);
    return true;
}
