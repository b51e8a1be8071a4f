#include "files/open_directory.h"

#include "files/name_codec.h"
#include "files/thread_check.h"

#include <QByteArrayList>

#include <algorithm>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int pathHandleFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Opens a path handle step by step from the root, for paths longer than the
// system resolves in one call.
int openStepByStep(const QByteArray& path, int& error)
{
    int handle = ::open("/", pathHandleFlags);
    for (const QByteArray& step : path.split('/')) {
        if (step.isEmpty() || handle < 0)
            continue;
        const int next = ::openat(handle, step.constData(), pathHandleFlags);
        error = errno;
        ::close(handle);
        handle = next;
    }
    return handle;
}

// A descriptor to read the entries of a directory held by a path handle. It is
// reopened through the process's own descriptor table: "." below the handle
// would need permission to pass through the directory, where listing it needs
// only permission to read it (a directory with mode 644 may be listed).
// Without /proc (some sandboxes and containers), it is opened by its path.
int openForReading(const OpenDirectory& directory)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const QByteArray own = "/proc/self/fd/" + QByteArray::number(directory.descriptor());
    const int handle = ::open(own.constData(), flags);
    if (handle >= 0 || errno != ENOENT)
        return handle;
    if (!directory.pathBytes().isEmpty())
        return ::open(directory.pathBytes().constData(), flags);
    return ::openat(directory.descriptor(), ".", flags);
}

// A path to keep, or none once it is too long to be opened by.
QByteArray keptPath(const QByteArray& path)
{
    return path.size() < PATH_MAX ? path : QByteArray();
}

} // namespace

bool isDirectoryEntry(int directoryHandle, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // Links to directories count as directories, as file managers show them.
    // One whose target cannot be checked is not known to be a directory.
    struct stat info {};
    return ::fstatat(directoryHandle, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

bool isDotName(const dirent& entry)
{
    return entry.d_name[0] == '.';
}

DirectoryListing::DirectoryListing(const OpenDirectory& directory)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    if (!directory.isOpen()) {
        errorNumber = directory.error();
        return;
    }
    const int handle = openForReading(directory);
    if (handle < 0) {
        errorNumber = errno;
        return;
    }
    stream = ::fdopendir(handle);
    if (!stream) {
        errorNumber = errno;
        ::close(handle);
    }
}

OpenDirectory OpenDirectory::at(const QString& path)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    const QByteArray encoded = encodeBytes(path);
    int handle = ::open(encoded.constData(), pathHandleFlags);
    int error = errno;
    if (handle < 0 && error == ENAMETOOLONG)
        handle = openStepByStep(encoded, error);
    return handle >= 0 ? OpenDirectory(handle, 0, keptPath(encoded)) : OpenDirectory(-1, error);
}

OpenDirectory::~OpenDirectory()
{
    if (handle >= 0)
        ::close(handle);
}

OpenDirectory::OpenDirectory(OpenDirectory&& other) noexcept
    : handle(std::exchange(other.handle, -1))
    , errorNumber(other.errorNumber)
    , path(std::move(other.path))
{}

OpenDirectory& OpenDirectory::operator=(OpenDirectory&& other) noexcept
{
    if (this != &other) {
        if (handle >= 0)
            ::close(handle);
        handle = std::exchange(other.handle, -1);
        errorNumber = other.errorNumber;
        path = std::move(other.path);
    }
    return *this;
}

OpenDirectory OpenDirectory::child(const QString& name) const
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    if (handle < 0)
        return OpenDirectory(-1, errorNumber);
    const QByteArray encoded = encodeBytes(name);
    const int opened = ::openat(handle, encoded.constData(), pathHandleFlags);
    if (opened < 0)
        return OpenDirectory(-1, errno);
    const QByteArray below = path.isEmpty()       ? QByteArray()
                             : path.endsWith('/') ? path + encoded
                                                  : path + '/' + encoded;
    return OpenDirectory(opened, 0, keptPath(below));
}

FileStamp OpenDirectory::stamp() const
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    struct stat info {};
    if (handle < 0 || ::fstat(handle, &info) != 0)
        return {};
    return stampOf(info);
}
