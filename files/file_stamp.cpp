#include "files/file_stamp.h"

#include "files/name_codec.h"

#include <sys/stat.h>

namespace {

long long nanoseconds(const timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

} // namespace

FileStamp fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(encodeBytes(path).constData(), &info) != 0)
        return {};
    return {.exists = true,
            .device = info.st_dev,
            .inode = info.st_ino,
            .size = info.st_size,
            .modifiedNanoseconds = nanoseconds(info.st_mtim),
            .changedNanoseconds = nanoseconds(info.st_ctim)};
}
