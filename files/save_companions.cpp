/*
 * Creates and cleans up the hidden files a save makes beside its target, named by a dot, the
 * target's name, ".saving-" or ".earlier-" and six random letters. Each is created exclusively and
 * never through a link, retrying on a name already taken. A replacement is also locked with flock
 * and rechecked under its name. The save holds that lock until the file takes the target's place,
 * and removeLeftoverReplacements deletes only regular files whose lock it can take, so a running
 * save's file survives another save's clean-up. syncFolder makes a rename in the folder durable.
 */
#include "files/save_companions.h"

#include <QByteArrayList>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype longestNamePart = 200; // leaves room for the additions
constexpr qsizetype suffixLength = 6;
constexpr int mostAttempts = 100;
constexpr char suffixLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// For target "notes.txt" and a replacement, the prefix is ".notes.txt.saving-", to which
// randomSuffix adds six letters.
QByteArray namePrefix(const QByteArray& targetName, SaveCompanion kind)
{
    const char* what = kind == SaveCompanion::Replacement ? ".saving-" : ".earlier-";
    return '.' + targetName.left(longestNamePart) + what;
}

QByteArray randomSuffix()
{
    QByteArray suffix(suffixLength, '\0');
    for (char& letter : suffix)
        letter = suffixLetters[QRandomGenerator::system()->bounded(int(sizeof suffixLetters) - 1)];
    return suffix;
}

bool isLeftoverName(const QByteArray& name, const QByteArray& prefix)
{
    // The exact length and the letter check keep a save of another target whose name merely begins
    // with this prefix from being taken for a leftover.
    if (name.size() != prefix.size() + suffixLength || !name.startsWith(prefix))
        return false;
    const QByteArrayView suffix = QByteArrayView(name).sliced(prefix.size());
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char letter) { return QByteArrayView(suffixLetters).contains(letter); });
}

bool isSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// True while the name still names the descriptor's file.
bool stillNamed(int folder, const QByteArray& name, int descriptor)
{
    struct stat own {};
    struct stat named {};
    return ::fstat(descriptor, &own) == 0 &&
           ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           isSameFile(own, named);
}

// A clean-up by another save may take a new file between its creation and its
// lock; false where that happened, and the file is no longer this save's.
bool lockNewFile(int folder, const QByteArray& name, int descriptor)
{
    // EWOULDBLOCK means a clean-up holds the lock. Any other failure counts as a file system
    // without locks, and the file is kept without a name check.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK; // where there are no locks, unlocked
    return stillNamed(folder, name, descriptor);
}

QByteArrayList leftoverNames(int folder, const QByteArray& prefix)
{
    QByteArrayList names;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!stream) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (isLeftoverName(name, prefix))
            names.append(name);
    }
    ::closedir(stream);
    return names;
}

void removeIfUnheld(int folder, const QByteArray& name, uid_t targetOwner)
{
    struct stat info {};
    // Checked before opening, so that no device or pipe under such a name is opened.
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || (info.st_uid != ::geteuid() && info.st_uid != targetOwner))
        return;
    // Opened without blocking and then compared with the earlier status, so a file swapped in
    // under the name after fstatat is left alone.
    const FileDescriptor file(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file.isOpen() || ::fstat(file.get(), &opened) != 0 || !isSameFile(info, opened))
        return;
    // A running save holds its file locked until it has taken the target's place.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !stillNamed(folder, name, file.get()))
        return;
    ::unlinkat(folder, name.constData(), 0);
}

} // namespace

CreatedCompanion createSaveCompanion(int folder, const QByteArray& targetName, SaveCompanion kind,
                                     mode_t mode)
{
    const QByteArray prefix = namePrefix(targetName, kind);
    constexpr int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    CreatedCompanion created;
    for (int attempt = 0; attempt < mostAttempts; ++attempt) {
        created.name = prefix + randomSuffix();
        created.descriptor.reset(::openat(folder, created.name.constData(), flags, mode));
        // Only a taken name is retried. Any other error ends the attempts, with errno reported
        // below.
        if (!created.descriptor.isOpen() && errno != EEXIST)
            break;
        // A replacement whose lock or name check failed is dropped, and the next reset closes its
        // descriptor.
        if (created.descriptor.isOpen() &&
            (kind != SaveCompanion::Replacement ||
             lockNewFile(folder, created.name, created.descriptor.get())))
            return created;
    }
    // A file still open here was created but lost every time, which is reported as EEXIST.
    created.error = created.descriptor.isOpen() ? EEXIST : errno;
    created.descriptor.reset();
    created.name.clear();
    return created;
}

void removeLeftoverReplacements(int folder, const QByteArray& targetName, uid_t targetOwner)
{
    const QByteArrayList names =
        leftoverNames(folder, namePrefix(targetName, SaveCompanion::Replacement));
    for (const QByteArray& name : names)
        removeIfUnheld(folder, name, targetOwner);
}

void syncFolder(int folder)
{
    // The folder handle may be O_PATH, which fsync cannot use, so the folder is reopened for
    // reading.
    const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.isOpen())
        ::fsync(readable.get());
}
