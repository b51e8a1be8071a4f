#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// What a file on disk is at one moment: which file (device and inode) and its
// size and times to the nanosecond. A write by any program changes the
// modification time or the size; a file replaced by rename changes the inode;
// a change of mode or owner changes the change time.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNanoseconds = 0;
    long long changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

struct stat;
struct timespec;

// The stamp of the file at path, following links; a missing file has exists false.
FileStamp fileStamp(const QString& path);
FileStamp stampOf(const struct stat& info);
long long timeInNanoseconds(const timespec& time);

// Whether a stamp just taken can be trusted to change with the file's next
// change: false when the file changed so recently that a further change within
// the same tick of the file system's clock would leave the same times behind.
// Times finer than a second advance with the kernel's tick, a few
// milliseconds; whole seconds come from file systems that keep one (ext3) or
// two (FAT).
bool stampIsSettled(const FileStamp& stamp);

// The files a text was looked for in, in order, each stamped just before it
// was read: whether reading them again now would give the same text.
class LookupStamps {
public:
    // Stamps the file at path now; returns the stamp.
    FileStamp add(const QString& path);
    // True when each file is as it was stamped, and each that existed had
    // settled by then; false when nothing was stamped.
    bool unchanged() const;
    // The stamp taken of path, or none.
    FileStamp stampOf(const QString& path) const;

private:
    struct Looked {
        QString path;
        FileStamp stamp;
        bool settled = false;
    };
    QList<Looked> filesLookedAt;
};
