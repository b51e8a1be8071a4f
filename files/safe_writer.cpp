#include "files/safe_writer.h"

#include "files/byte_paths.h"
#include "files/line_list.h"
#include "files/name_codec.h"
#include "files/save_companions.h"
#include "files/thread_check.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype bufferSize = 1 << 20;
constexpr int mostLinksFollowed = 40;

QString pathIn(const QByteArray& folder, const QByteArray& name)
{
    return decodeBytes(pathInFolder(folder, name));
}

} // namespace

struct ResolvedTarget {
    QByteArray path;
    bool throughLink = false;
    int error = 0; // other than "no such file", which means the target is to be made
    bool exists = false;
    struct stat info {};
};

namespace {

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

FileOutcome refusal(const QString& path, const ResolvedTarget& target)
{
    if (target.error != 0)
        return systemFailure(path, FileAction::Write, target.error);
    if (!target.exists)
        return std::nullopt;
    if (!S_ISREG(target.info.st_mode))
        return wrongKindFailure(path, FileAction::Write, fileKindOf(target.info.st_mode),
                                target.throughLink);
    // As opening it for writing would: a read-only file stays as it is.
    if (::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
        return systemFailure(path, FileAction::Write, errno);
    return std::nullopt;
}

// A file mounted over a name (a bind mount) cannot be renamed over.
bool isMountRoot(const QByteArray& file)
{
    struct statx info {};
    return ::statx(AT_FDCWD, file.constData(), 0, STATX_BASIC_STATS, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// A folder where files can be made but none renamed or removed (chattr +a):
// a replacement could neither take the target's place nor be removed.
bool isAppendOnly(int folder)
{
    struct statx info {};
    return ::statx(folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_APPEND) != 0 &&
           (info.stx_attributes & STATX_ATTR_APPEND) != 0;
}

// A new file would split the names of a file with several (hard links), or
// could not take the place of a mounted one.
bool needsWritingInPlace(const QByteArray& file, const struct stat& info)
{
    return info.st_nlink > 1 || isMountRoot(file);
}

} // namespace

SafeWriter::~SafeWriter()
{
    // A save given up before its commit leaves the earlier content.
    if (inPlace)
        inPlace->putBack();
}

void SafeWriter::fail(FileFailure failed)
{
    if (!failure)
        failure = std::move(failed);
    buffer = QByteArray();
    used = 0;
}

void SafeWriter::fail(int error)
{
    fail(systemFailure(path, FileAction::Write, error));
}

FileOutcome SafeWriter::open(const QString& filePath)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    path = filePath;
    running.describe(path);
    const ResolvedTarget resolved = resolveLinks(encodeBytes(path));
    if (FileOutcome refused = refusal(path, resolved)) {
        fail(*refused);
        return failure;
    }
    target = resolved.path;
    targetName = nameOf(target);
    folder.reset(::open(directoryOf(target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) {
        fail(creationFailure(path, decodeBytes(directoryOf(target)), errno));
        return failure;
    }
    removeLeftoverReplacements(folder.get(), targetName,
                               resolved.exists ? resolved.info.st_uid : ::geteuid());
    if (chooseWay(resolved) == Way::Refuse)
        return failure;
    buffer = QByteArray(bufferSize, Qt::Uninitialized);
    return std::nullopt;
}

SafeWriter::Way SafeWriter::chooseWay(const ResolvedTarget& resolved)
{
    const struct stat* earlier = resolved.exists ? &resolved.info : nullptr;
    if (isAppendOnly(folder.get()))
        return earlier ? openInPlace(EarlierCopy::None) : createInPlace();
    if (earlier && needsWritingInPlace(target, *earlier))
        return openInPlace(EarlierCopy::Beside);
    ReplacementFile::Made made = ReplacementFile::make(folder.get(), target, targetName, earlier);
    if (made.file) {
        replacement.emplace(std::move(*made.file));
        return Way::Replace;
    }
    if (made.obstacle.inPlaceWill)
        return openInPlace(EarlierCopy::Beside);
    if (made.obstacle.creating)
        fail(creationFailure(path, decodeBytes(directoryOf(target)), made.obstacle.error));
    else
        fail(made.obstacle.error);
    return Way::Refuse;
}

SafeWriter::Way SafeWriter::openInPlace(EarlierCopy earlierCopy)
{
    // Not through a link: one put in the target's place since is not followed.
    OpenedFile opened = openRegularFile(target, O_RDWR | O_NOFOLLOW);
    const bool readable = opened.isOpen();
    if (!readable && opened.error == EACCES)
        opened = openRegularFile(target, O_WRONLY | O_NOFOLLOW);
    if (opened.isOpen()) {
        running.writesInPlace(); // before the copy: both are never cut by the program's end
        inPlace.emplace(std::move(opened.descriptor), readable, opened.size);
        if (earlierCopy == EarlierCopy::Beside)
            inPlace->keepCopyBeside(folder.get(), targetName);
        return Way::InPlace;
    }
    if (opened.error != 0)
        fail(opened.error);
    else
        fail(wrongKindFailure(path, FileAction::Write, opened.kind, false));
    return Way::Refuse;
}

// The target, created under its own name as any program creates a file, then
// written in place as an empty file would be. Should the write fail, it stays,
// emptied: the folder lets nothing be removed.
SafeWriter::Way SafeWriter::createInPlace()
{
    running.writesInPlace();
    FileDescriptor created(::openat(folder.get(), targetName.constData(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!created.isOpen()) {
        fail(creationFailure(path, decodeBytes(directoryOf(target)), errno));
        return Way::Refuse;
    }
    inPlace.emplace(std::move(created), true, 0);
    return Way::InPlace;
}

void SafeWriter::writeLines(const LineList& lines, QByteArrayView lineEnd)
{
    const qsizetype count = lines.size();
    for (qsizetype next = 0; next < count;) {
        // As many lines as fit whole in the buffer, counted in a local, which
        // the copies cannot be taken to change.
        char* const room = buffer.data();
        const qsizetype roomSize = buffer.size();
        qsizetype filled = used;
        for (; next < count; ++next) {
            const QByteArrayView line = lines.at(next);
            if (line.size() + lineEnd.size() > roomSize - filled)
                break;
            std::memcpy(room + filled, line.data(), static_cast<size_t>(line.size()));
            std::memcpy(room + filled + line.size(), lineEnd.data(),
                        static_cast<size_t>(lineEnd.size()));
            filled += line.size() + lineEnd.size();
        }
        used = filled;
        if (next < count) { // the buffer is full: the line that did not fit goes as before
            write(lines.at(next));
            write(lineEnd);
            ++next;
        }
    }
}

void SafeWriter::writeThrough(QByteArrayView content)
{
    if (buffer.isEmpty() || !flushBuffer())
        return;
    if (content.size() >= buffer.size()) {
        send(content);
        return;
    }
    std::memcpy(buffer.data(), content.data(), content.size());
    used = content.size();
}

bool SafeWriter::send(QByteArrayView content)
{
    qint64 written = 0;
    const bool sent = inPlace ? inPlace->write(content)
                              : writeFully(replacement->descriptor(), content, -1, written);
    if (!sent)
        fail(errno);
    return sent;
}

bool SafeWriter::flushBuffer()
{
    if (failure)
        return false;
    const bool sent = used == 0 || send(QByteArrayView(buffer).first(used));
    used = 0;
    return sent;
}

SaveOutcome SafeWriter::commit()
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    if (!replacement && !inPlace) {
        fail(EBADF);
        return {failure};
    }
    flushBuffer();
    buffer = QByteArray();
    if (inPlace)
        finishInPlace();
    else
        finishReplacing();
    if (failure || lostMode.bits == 0)
        return {failure};
    return {std::nullopt, lostModeNote(path, lostMode)};
}

void SafeWriter::finishReplacing()
{
    if (!failure) {
        if (const int error = replacement->takePlace())
            fail(error);
        else
            lostMode = replacement->lostMode();
    }
    replacement.reset(); // removes the new file unless it took the target's place
}

void SafeWriter::finishInPlace()
{
    if (!failure) {
        if (const int error = inPlace->finish())
            fail(error);
        else
            lostMode = inPlace->lostMode();
    }
    if (failure && !inPlace->putBack()) {
        failure->leftIncomplete = true;
        if (!inPlace->copyName().isEmpty())
            failure->earlierCopy = pathIn(directoryOf(target), inPlace->copyName());
    }
    inPlace.reset();
}

namespace {

// The folder's path without links or dots, where its folders are missing
// from the first that is not there on, as they would be made.
QByteArray canonicalFolder(const QByteArray& folder)
{
    QByteArray missing;
    for (QByteArray there = folder; !there.isEmpty(); there = directoryOf(there)) {
        if (char* real = ::realpath(there.constData(), nullptr)) {
            const QByteArray canonical(real);
            std::free(real);
            return canonical == "/" && !missing.isEmpty() ? missing : canonical + missing;
        }
        missing.prepend('/' + nameOf(there));
        if (there == directoryOf(there))
            break;
    }
    return folder;
}

} // namespace

SaveTarget saveTargetOf(const QString& path)
{
    const ResolvedTarget resolved = resolveLinks(encodeBytes(path));
    const QByteArray file = resolved.path.isEmpty() ? encodeBytes(path) : resolved.path;
    SaveTarget target{.name = nameOf(file), .canonical = canonicalFolder(directoryOf(file))};
    struct stat folder {};
    if (::stat(directoryOf(file).constData(), &folder) == 0) {
        target.device = folder.st_dev;
        target.folder = folder.st_ino;
    }
    return target;
}

SaveOutcome writeFileContent(const QString& path, QByteArrayView content)
{
    SafeWriter writer;
    if (FileOutcome failed = writer.open(path))
        return {failed};
    writer.write(content);
    return writer.commit();
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
