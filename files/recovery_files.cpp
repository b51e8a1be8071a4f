/*
 * Keeps a copy of text that could not be saved beside its file, under a name of its own, and finds
 * such copies again. writeRecoveryFile takes the first free name in the folder, writes and syncs
 * the bytes, and then gives the copy the access of the file it stands for. A failed write removes
 * the copy. recoveryFilesOf reads the same folder for names that recoveryName could have made, and
 * gives them newest first. Both build and match names through recoveryName, so they agree on which
 * names belong to a file.
 */
#include "files/recovery_files.h"

#include "files/byte_paths.h"
#include "files/file_io.h"
#include "files/file_stamp.h"
#include "files/name_codec.h"
#include "files/thread_check.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char accessListName[] = "system.posix_acl_access";
constexpr QByteArrayView recoverySuffix = ".unsaved";
// Names tried before giving up: far more than a folder ever holds.
constexpr int mostRecoveryNames = 1000;
// Access lists are a few entries of 8 bytes each.
constexpr qsizetype largestAccessList = qsizetype{64} << 10;

QByteArray recoveryName(const QByteArray& name, int number)
{
    QByteArray recovery = name + recoverySuffix.toByteArray();
    // The first number takes no suffix: "a.txt" gives "a.txt.unsaved" for 1 and "a.txt.unsaved-3"
    // for 3.
    if (number > 1)
        recovery += '-' + QByteArray::number(number);
    return recovery;
}

// Whether entry is one of the recovery names of name.
bool isRecoveryName(const QByteArray& entry, const QByteArray& name)
{
    const QByteArray first = recoveryName(name, 1);
    if (entry == first)
        return true;
    if (!entry.startsWith(first + '-'))
        return false;
    bool isNumber = false;
    // Comparing with the rebuilt name turns away what toInt reads but recoveryName never writes:
    // "-02" reads as 2, yet differs from "a.txt.unsaved-2". A "-1" fails the number > 1 test,
    // since the first name takes no suffix.
    const int number = entry.mid(first.size() + 1).toInt(&isNumber);
    return isNumber && number > 1 && entry == recoveryName(name, number);
}

// The access the recovery file is to have: the file's own list, or its mode.
struct Access {
    // Kept when the target is missing or is not a regular file, so the copy stays private to its
    // owner.
    mode_t mode = 0600;
    std::optional<QByteArray> list;
};

Access accessOf(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Only the read and write bits are kept: a target with mode 0755 gives a copy with mode 0644.
    Access access{.mode = static_cast<mode_t>(info.st_mode & 0666), .list = {}};
    QByteArray list(largestAccessList, '\0');
    const ssize_t size = ::getxattr(path.constData(), accessListName, list.data(), list.size());
    // A failed read or an empty list leaves list unset, and applyAccess then removes any list the
    // new file took from the folder.
    if (size > 0)
        access.list = list.first(size);
    return access;
}

// The file is created private; then it takes the access it is to have, and
// never keeps a list the folder handed down.
int applyAccess(int file, const Access& access)
{
    if (access.list) {
        if (::fsetxattr(file, accessListName, access.list->constData(), access.list->size(), 0) !=
            0)
            return errno;
    } else if (::fremovexattr(file, accessListName) != 0 && errno != ENODATA &&
               errno != EOPNOTSUPP && errno != ENOTSUP) {
        return errno;
    }
    return ::fchmod(file, access.mode) == 0 ? 0 : errno;
}

struct Created {
    FileDescriptor file;
    QByteArray name;
    int error = 0;
};

// A new file under the first free recovery name; every name taken, by a file,
// a link, a folder or anything else, is passed over.
Created createRecoveryFile(int folder, const QByteArray& name)
{
    for (int number = 1; number <= mostRecoveryNames; ++number) {
        Created created{.file = {}, .name = recoveryName(name, number), .error = 0};
        // With O_EXCL and O_NOFOLLOW, any name already taken fails with EEXIST, even a link that
        // leads nowhere. The loop then tries the next number, while any other error ends it.
        created.file.reset(::openat(folder, created.name.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (created.file.isOpen() || errno != EEXIST) {
            created.error = created.file.isOpen() ? 0 : errno;
            return created;
        }
    }
    // All 1000 names taken are reported as EEXIST, with no name.
    return {.file = {}, .name = {}, .error = EEXIST};
}

int writeAndSync(int file, QByteArrayView content, const Access& access)
{
    qint64 written = 0;
    if (!writeFully(file, content, -1, written) || ::fsync(file) != 0)
        return errno;
    return applyAccess(file, access);
}

} // namespace

FileResult<QString> writeRecoveryFile(const QString& path, QByteArrayView content)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    const QByteArray target = encodeBytes(path);
    const QByteArray folderPath = directoryOf(target);
    const FileDescriptor folder(::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return creationFailure(path, decodeBytes(folderPath), errno);
    Created created = createRecoveryFile(folder.get(), nameOf(target));
    if (!created.file.isOpen())
        return creationFailure(path, decodeBytes(folderPath), created.error);
    const QString recoveryPath = decodeBytes(pathInFolder(folderPath, created.name));
    // The target's access is read only now, just before the copy takes it.
    if (const int error = writeAndSync(created.file.get(), content, accessOf(target))) {
        ::unlinkat(folder.get(), created.name.constData(), 0);
        return systemFailure(recoveryPath, FileAction::Write, error);
    }
    created.file.reset();
    ::fsync(folder.get());
    return recoveryPath;
}

QStringList recoveryFilesOf(const QString& path)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    const QByteArray target = encodeBytes(path);
    const QByteArray folderPath = directoryOf(target);
    const QByteArray name = nameOf(target);
    DIR* folder = ::opendir(folderPath.constData());
    if (!folder)
        return {};
    struct Found {
        QByteArray path;
        long long modified = 0;
    };
    QList<Found> found;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray entryName(entry->d_name);
        struct stat info {};
        // Stat does not follow links, so a link under a recovery name is passed over. A copy
        // another user owns is skipped as well.
        if (!isRecoveryName(entryName, name) ||
            ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        found.append({pathInFolder(folderPath, entryName), timeInNanoseconds(info.st_mtim)});
    }
    ::closedir(folder);
    // Newest first; among equal times, the stable sort keeps the order in which readdir gave the
    // entries.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.modified > b.modified; });
    QStringList paths;
    for (const Found& each : found)
        paths.append(decodeBytes(each.path));
    return paths;
}
