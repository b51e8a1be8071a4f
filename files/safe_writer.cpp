#include "files/safe_writer.h"

#include "files/name_codec.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr qsizetype bufferSize = 1 << 20;
constexpr int mostLinksFollowed = 40;
constexpr qsizetype longestNamePart = 200; // leaves room for the temporary name's additions

QByteArray directoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

struct ResolvedTarget {
    QByteArray path;
    bool throughLink = false;
    int error = 0; // other than "no such file", which means the target is to be made
    bool exists = false;
    struct stat info {};
};

// Follows links to the file they end at, which may not exist yet.
ResolvedTarget resolveLinks(QByteArray path)
{
    ResolvedTarget target;
    for (int step = 0; step <= mostLinksFollowed; ++step) {
        if (::lstat(path.constData(), &target.info) != 0) {
            target.path = path;
            if (errno != ENOENT)
                target.error = errno;
            return target;
        }
        if (!S_ISLNK(target.info.st_mode)) {
            target.path = path;
            target.exists = true;
            return target;
        }
        QByteArray linked(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), linked.data(), linked.size());
        if (length < 0 || length >= linked.size()) {
            target.error = length < 0 ? errno : ENAMETOOLONG;
            return target;
        }
        linked.truncate(length);
        path = linked.startsWith('/') ? linked : directoryOf(path) + '/' + linked;
        target.throughLink = true;
    }
    target.error = ELOOP;
    return target;
}

mode_t processUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int descriptor, QByteArrayView content)
{
    while (!content.isEmpty()) {
        const ssize_t count = ::write(descriptor, content.data(), content.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        content = content.sliced(count);
    }
    return true;
}

bool readAll(int descriptor, QByteArray& content)
{
    char chunk[1 << 16];
    while (true) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        content.append(chunk, count);
    }
}

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM;
}

// A file mounted over a name (a bind mount) cannot be renamed over.
bool isMountRoot(const QByteArray& file)
{
    struct statx info {};
    return ::statx(AT_FDCWD, file.constData(), 0, STATX_BASIC_STATS, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// A new file would split the names of a file with several (hard links), or
// could not take the place of a mounted one: such files are written in place.
bool needsWritingInPlace(const QByteArray& file, const struct stat& info)
{
    return info.st_nlink > 1 || isMountRoot(file);
}

// Extended attributes (access control lists among them) go with the content
// to the new file; false where one cannot be copied.
bool copyExtendedAttributes(const QByteArray& from, int to)
{
    const ssize_t listSize = ::listxattr(from.constData(), nullptr, 0);
    if (listSize <= 0)
        return listSize == 0 || errno == ENOTSUP;
    QByteArray names(listSize, '\0');
    const ssize_t listed = ::listxattr(from.constData(), names.data(), names.size());
    if (listed < 0)
        return false;
    for (const QByteArray& name : names.first(listed).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        QByteArray value(std::max<ssize_t>(size, 0), '\0');
        if (size < 0 ||
            ::getxattr(from.constData(), name.constData(), value.data(), value.size()) != size ||
            ::fsetxattr(to, name.constData(), value.constData(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

SafeWriter::~SafeWriter()
{
    discard();
}

FileFailure SafeWriter::fail(int error)
{
    if (!failure)
        failure = systemFailure(path, FileAction::Write, error);
    return *failure;
}

FileOutcome SafeWriter::open(const QString& filePath)
{
    path = filePath;
    const ResolvedTarget resolved = resolveLinks(encodeBytes(path));
    if (resolved.error != 0)
        return fail(resolved.error);
    target = resolved.path;
    if (resolved.exists && !S_ISREG(resolved.info.st_mode)) {
        failure = wrongKindFailure(path, FileAction::Write, fileKindOf(resolved.info.st_mode),
                                   resolved.throughLink);
        return failure;
    }
    if (resolved.exists) {
        // As opening it for writing would: a read-only file stays as it is.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return fail(errno);
        if (needsWritingInPlace(target, resolved.info))
            return openInPlace(target);
    }
    FileOutcome prepared = prepareReplacement(target, resolved.exists ? &resolved.info : nullptr);
    if (prepared && resolved.exists && isPermissionError(prepared->error)) {
        failure.reset();
        return openInPlace(target);
    }
    return prepared;
}

FileOutcome SafeWriter::prepareReplacement(const QByteArray& file, const struct stat* earlier)
{
    // Created exclusively under a name no one can guess, so that no link or
    // file planted in a shared folder can redirect the write.
    QByteArray pattern = directoryOf(file) + "/." + nameOf(file).left(longestNamePart) + ".XXXXXX";
    descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return fail(errno);
    temporary = pattern;
    if (earlier) {
        const bool sameOwner = earlier->st_uid == ::geteuid() && earlier->st_gid == ::getegid();
        if (!sameOwner && ::fchown(descriptor, earlier->st_uid, earlier->st_gid) != 0) {
            // The new file would change hands; writing in place keeps the owner.
            discard();
            return fail(EPERM);
        }
        if (::fchmod(descriptor, earlier->st_mode & 07777) != 0)
            return fail(errno);
        if (!copyExtendedAttributes(file, descriptor)) {
            // What the new file cannot carry stays with the file written in place.
            discard();
            return fail(EPERM);
        }
    } else if (::fchmod(descriptor, 0666 & ~processUmask()) != 0) {
        return fail(errno);
    }
    return std::nullopt;
}

FileOutcome SafeWriter::openInPlace(const QByteArray& file)
{
    inPlace = true;
    // Without waiting, in case the file was replaced by a pipe meanwhile.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    descriptor = ::open(file.constData(), O_RDWR | flags);
    const bool readable = descriptor >= 0;
    if (!readable)
        descriptor = ::open(file.constData(), O_WRONLY | flags);
    if (descriptor < 0)
        return fail(errno);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return fail(errno);
    if (!S_ISREG(info.st_mode)) {
        failure = wrongKindFailure(path, FileAction::Write, fileKindOf(info.st_mode), false);
        return failure;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    earlierContentKept = readable && readAll(descriptor, earlierContent);
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return fail(errno);
    return std::nullopt;
}

void SafeWriter::write(QByteArrayView content)
{
    if (failure)
        return;
    if (buffer.size() + content.size() > bufferSize && !flushBuffer())
        return;
    if (content.size() >= bufferSize) {
        if (!writeAll(descriptor, content))
            fail(errno);
        written += content.size();
        return;
    }
    buffer.append(content);
}

bool SafeWriter::flushBuffer()
{
    if (failure)
        return false;
    if (!writeAll(descriptor, buffer)) {
        fail(errno);
        return false;
    }
    written += buffer.size();
    buffer.clear();
    return true;
}

FileOutcome SafeWriter::commit()
{
    if (descriptor < 0 && !failure)
        return fail(EBADF);
    if (!failure && flushBuffer())
        return inPlace ? finishInPlace() : finishReplacement();
    if (inPlace)
        return finishInPlace();
    discard();
    return failure;
}

FileOutcome SafeWriter::finishReplacement()
{
    if (::fsync(descriptor) != 0)
        fail(errno);
    if (::close(descriptor) != 0 && !failure)
        fail(errno);
    descriptor = -1;
    if (!failure && ::rename(temporary.constData(), target.constData()) != 0)
        fail(errno);
    if (failure) {
        discard();
        return failure;
    }
    temporary.clear();
    // The rename itself is on disk once the folder is synced.
    const int folder = ::open(directoryOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

FileOutcome SafeWriter::finishInPlace()
{
    if (descriptor < 0)
        return failure;
    if (!failure && ::ftruncate(descriptor, written) != 0)
        fail(errno);
    if (!failure && ::fsync(descriptor) != 0)
        fail(errno);
    if (failure)
        failure->leftIncomplete = !restoreEarlierContent();
    ::close(descriptor);
    descriptor = -1;
    return failure;
}

bool SafeWriter::restoreEarlierContent()
{
    // Only what the new content reached is put back, so that a file-size limit
    // below the earlier size does not stop the bytes that were never touched.
    const off_t reached = ::lseek(descriptor, 0, SEEK_CUR);
    struct stat now {};
    if (!earlierContentKept || reached < 0 || ::fstat(descriptor, &now) != 0)
        return false;
    const qint64 earlierSize = earlierContent.size();
    const qint64 changed =
        now.st_size < earlierSize ? earlierSize : std::min(earlierSize, qint64(reached));
    return ::lseek(descriptor, 0, SEEK_SET) == 0 &&
           writeAll(descriptor, QByteArrayView(earlierContent).first(changed)) &&
           (now.st_size == earlierSize || ::ftruncate(descriptor, earlierSize) == 0) &&
           ::fsync(descriptor) == 0;
}

void SafeWriter::discard()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    temporary.clear();
}

FileOutcome writeFileContent(const QString& path, QByteArrayView content)
{
    SafeWriter writer;
    if (FileOutcome failed = writer.open(path))
        return failed;
    writer.write(content);
    return writer.commit();
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
