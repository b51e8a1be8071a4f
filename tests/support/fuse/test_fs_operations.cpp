// The requests of zembrik_test_fs: each is passed to the backing folder, unless
// the settings say to hold it, delay it or refuse it.
#include "tests/support/fuse/test_fs_operations.h"

#include "tests/support/fuse/test_fs_requests.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
const TestFsSettings* settings = nullptr;

// The path each open descriptor was opened by: write and fsync are given
// none (nullpath_ok).
std::mutex pathsLock;
std::map<int, std::string> openedPaths;

void remember(int descriptor, const char* path)
{
    const std::lock_guard held(pathsLock);
    openedPaths[descriptor] = path;
}

std::string pathOf(int descriptor)
{
    const std::lock_guard held(pathsLock);
    const auto found = openedPaths.find(descriptor);
    return found == openedPaths.end() ? std::string() : found->second;
}

void forget(int descriptor)
{
    const std::lock_guard held(pathsLock);
    openedPaths.erase(descriptor);
}
} // namespace

const TestFsSettings& testFsSettings()
{
    return *settings;
}

std::string backingPath(const char* path)
{
    return settings->backing + path;
}

int outcome(ssize_t result)
{
    return result < 0 ? -errno : static_cast<int>(result);
}

namespace {

// read() and readdir() are given no path (nullpath_ok), so a handle carries
// what they must do beside its descriptor.
constexpr uint64_t neverReadMark = uint64_t{1} << 63;
constexpr uint64_t slowMark = uint64_t{1} << 62;

uint64_t handleFor(int descriptor, bool marked, uint64_t mark)
{
    return static_cast<uint64_t>(descriptor) | (marked ? mark : 0);
}

int descriptorOf(const fuse_file_info* file)
{
    return static_cast<int>(file->fh & ~(neverReadMark | slowMark));
}

// Run as root for everyone (allow_other), a new node belongs to whoever made it.
int ownedByCaller(const std::string& path, int result)
{
    if (result != 0 || ::geteuid() != 0)
        return result;
    const fuse_context* caller = fuse_get_context();
    return outcome(::lchown(path.c_str(), caller->uid, caller->gid));
}

int getAttributes(const char* path, struct stat* status, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    if (file != nullptr)
        return outcome(::fstat(descriptorOf(file), status));
    return outcome(::lstat(backingPath(path).c_str(), status));
}

int readLink(const char* path, char* target, size_t size)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const ssize_t length = ::readlink(backingPath(path).c_str(), target, size - 1);
    if (length < 0)
        return -errno;
    target[length] = '\0';
    return 0;
}

int makeDirectory(const char* path, mode_t mode)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const std::string target = backingPath(path);
    return ownedByCaller(target, outcome(::mkdir(target.c_str(), mode)));
}

int makeSymlink(const char* target, const char* path)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const std::string link = backingPath(path);
    return ownedByCaller(link, outcome(::symlink(target, link.c_str())));
}

int removeFile(const char* path)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    return outcome(::unlink(backingPath(path).c_str()));
}

int removeDirectory(const char* path)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    return outcome(::rmdir(backingPath(path).c_str()));
}

int renameNode(const char* from, const char* to, unsigned int flags)
{
    if (settings->holdIfDead(from))
        return -EINTR;
    if (settings->holdIfDead(to))
        return -EINTR;
    return outcome(
        ::renameat2(AT_FDCWD, backingPath(from).c_str(), AT_FDCWD, backingPath(to).c_str(), flags));
}

int changeMode(const char* path, mode_t mode, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    if (settings->refuseModes != 0)
        return -settings->refuseModes;
    if (file != nullptr)
        return outcome(::fchmod(descriptorOf(file), mode));
    return outcome(::chmod(backingPath(path).c_str(), mode));
}

int changeOwner(const char* path, uid_t owner, gid_t group, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    if (settings->refuseModes != 0)
        return -settings->refuseModes;
    if (file != nullptr)
        return outcome(::fchown(descriptorOf(file), owner, group));
    return outcome(::lchown(backingPath(path).c_str(), owner, group));
}

int truncateFile(const char* path, off_t size, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    if (file != nullptr)
        return outcome(::ftruncate(descriptorOf(file), size));
    return outcome(::truncate(backingPath(path).c_str(), size));
}

int setTimes(const char* path, const timespec times[2], fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    if (file != nullptr)
        return outcome(::futimens(descriptorOf(file), times));
    return outcome(::utimensat(AT_FDCWD, backingPath(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int openFile(const char* path, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const int descriptor = ::open(backingPath(path).c_str(), file->flags);
    if (descriptor < 0)
        return -errno;
    remember(descriptor, path);
    file->fh = handleFor(descriptor, settings->readsNever(path), neverReadMark);
    return 0;
}

int createFile(const char* path, mode_t mode, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const std::string target = backingPath(path);
    const int descriptor = ::open(target.c_str(), file->flags | O_CREAT, mode);
    if (descriptor < 0)
        return -errno;
    remember(descriptor, path);
    settings->note("create", path);
    file->fh = handleFor(descriptor, settings->readsNever(path), neverReadMark);
    return ownedByCaller(target, 0);
}

int readFile(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    if ((file->fh & neverReadMark) != 0 && holdUntilInterrupted())
        return -EINTR;
    return outcome(::pread(descriptorOf(file), buffer, size, offset));
}

int writeFile(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const std::string opened = pathOf(descriptorOf(file));
    settings->holdWrite(opened);
    const int written = outcome(::pwrite(descriptorOf(file), buffer, size, offset));
    settings->note("write", opened);
    return written;
}

int fileSystemStatus(const char* path, struct statvfs* status)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    return outcome(::statvfs(backingPath(path).c_str(), status));
}

int releaseFile(const char* /*path*/, fuse_file_info* file)
{
    forget(descriptorOf(file));
    ::close(descriptorOf(file));
    return 0;
}

int syncFile(const char* path, int dataOnly, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const int descriptor = descriptorOf(file);
    const int synced = outcome(dataOnly != 0 ? ::fdatasync(descriptor) : ::fsync(descriptor));
    settings->note("fsync", pathOf(descriptor));
    return synced;
}

int syncDirectory(const char* path, int /*dataOnly*/, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const int synced = outcome(::fsync(descriptorOf(file)));
    settings->note("fsyncdir", pathOf(descriptorOf(file)));
    return synced;
}

int openDirectory(const char* path, fuse_file_info* file)
{
    if (settings->holdIfDead(path))
        return -EINTR;
    const bool slow = settings->listsSlowly(path);
    if (slow)
        settings->delay();
    const int descriptor = ::open(backingPath(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return -errno;
    remember(descriptor, path);
    file->fh = handleFor(descriptor, slow, slowMark);
    return 0;
}

// Gives the whole listing at once (offsets 0), which libfuse keeps and hands
// out as the kernel asks, so one listing is one call here.
int readDirectory(const char* /*path*/, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
                  fuse_file_info* file, fuse_readdir_flags /*flags*/)
{
    if ((file->fh & slowMark) != 0)
        settings->delay();
    const int copy = ::dup(descriptorOf(file)); // closedir() closes it; the handle stays open
    DIR* directory = copy < 0 ? nullptr : ::fdopendir(copy);
    if (directory == nullptr)
        return copy < 0 ? -errno : -EBADF;
    ::rewinddir(directory);
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        struct stat status {};
        status.st_ino = entry->d_ino;
        status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        fill(buffer, entry->d_name, &status, 0, fuse_fill_dir_flags{});
    }
    const int error = errno;
    ::closedir(directory);
    return -error;
}

} // namespace

fuse_operations testFsOperations(const TestFsSettings& chosen)
{
    settings = &chosen;
    fuse_operations table{};
    table.getattr = getAttributes;
    table.readlink = readLink;
    table.mkdir = makeDirectory;
    table.symlink = makeSymlink;
    table.unlink = removeFile;
    table.rmdir = removeDirectory;
    table.rename = renameNode;
    table.chmod = changeMode;
    table.chown = changeOwner;
    table.truncate = truncateFile;
    table.utimens = setTimes;
    table.open = openFile;
    table.create = createFile;
    table.read = readFile;
    table.write = writeFile;
    table.statfs = fileSystemStatus;
    table.release = releaseFile;
    table.fsync = syncFile;
    table.fsyncdir = syncDirectory;
    table.opendir = openDirectory;
    table.readdir = readDirectory;
    table.releasedir = releaseFile; // both close the handle's descriptor
    addAttributeRequests(table);
    return table;
}
