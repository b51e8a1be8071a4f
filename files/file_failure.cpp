#include "files/file_failure.h"

#include "files/name_codec.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

FileKind fileKindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::NamedPipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    return FileKind::Other;
}

bool FileFailure::isMissing() const
{
    return error == ENOENT && folder.isEmpty();
}

bool isGoneError(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

FileFailure systemFailure(const QString& path, FileAction action, int error)
{
    return {.path = path, .action = action, .error = error};
}

FileFailure creationFailure(const QString& path, const QString& folder, int error)
{
    return {.path = path, .action = FileAction::Write, .error = error, .folder = folder};
}

FileFailure wrongKindFailure(const QString& path, FileAction action, FileKind kind,
                             bool throughLink)
{
    return {.path = path, .action = action, .kind = kind, .throughLink = throughLink};
}

FileFailure lostModeNote(const QString& path, const LostModeBits& lost)
{
    return {.path = path, .action = FileAction::Write, .lostMode = lost};
}

namespace {

QString kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular:
        return QStringLiteral("a regular file");
    case FileKind::Directory:
        return QStringLiteral("a directory");
    case FileKind::NamedPipe:
        return QStringLiteral("a named pipe");
    case FileKind::Socket:
        return QStringLiteral("a socket");
    case FileKind::CharacterDevice:
        return QStringLiteral("a character device");
    case FileKind::BlockDevice:
        return QStringLiteral("a block device");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("a special file");
}

QString actionWords(FileAction action)
{
    switch (action) {
    case FileAction::Read:
        return QStringLiteral("read from");
    case FileAction::Write:
        return QStringLiteral("saved to");
    case FileAction::List:
        return QStringLiteral("listed in");
    }
    return {};
}

QString incompleteNote(const FileFailure& failure)
{
    QString note = ". It was written in place (a new file could not take its place), and "
                   "its earlier content could not be put back, so it may now be "
                   "incomplete";
    if (failure.earlierCopy.isEmpty())
        return note;
    return note + QString("; a copy of its earlier content is kept in %1")
                      .arg(quotedName(failure.earlierCopy));
}

} // namespace

QString failureReason(const FileFailure& failure)
{
    QString systemReason = QString::fromLocal8Bit(std::strerror(failure.error));
    if (failure.error != 0 && !failure.folder.isEmpty())
        return QString("no file can be created in the folder %1: %2")
            .arg(quotedName(failure.folder), systemReason);
    if (failure.error != 0 && failure.leftIncomplete)
        return systemReason + incompleteNote(failure);
    if (failure.error != 0)
        return systemReason;
    const QString what = kindName(failure.kind);
    if (failure.action == FileAction::List)
        return QString("it is %1, not a directory").arg(what);
    if (failure.throughLink)
        return QString("it is a link to %1, not to a regular file").arg(what);
    return QString("it is %1, not a regular file").arg(what);
}

namespace {

QString lostBitsWords(mode_t bits)
{
    if ((bits & S_ISUID) && (bits & S_ISGID))
        return QStringLiteral("its set-user-ID and set-group-ID bits");
    return bits & S_ISUID ? QStringLiteral("its set-user-ID bit")
                          : QStringLiteral("its set-group-ID bit");
}

QString lostBitsReason(const LostModeBits& lost)
{
    const QString them = (lost.bits & S_ISUID) && (lost.bits & S_ISGID) ? QStringLiteral("them")
                                                                        : QStringLiteral("it");
    if (!lost.groupNotInIt.isEmpty())
        return QString("you are not a member of the file's group %1, and the system lets only "
                       "its members set that bit")
            .arg(quotedName(lost.groupNotInIt));
    if (lost.notOwner)
        return QString("you are not the file's owner, and the system clears %1 when anyone "
                       "else writes to the file")
            .arg(them);
    if (lost.error != 0)
        return QString::fromLocal8Bit(std::strerror(lost.error));
    return QString("the system cleared %1").arg(them);
}

} // namespace

QString failureMessage(const QString& subject, const FileFailure& failure)
{
    if (failure.lostMode.bits != 0)
        return QString("%1 was saved to %2, but without %3: %4")
            .arg(subject, quotedName(failure.path), lostBitsWords(failure.lostMode.bits),
                 lostBitsReason(failure.lostMode));
    return QString("%1 could not be %2 %3: %4")
        .arg(subject, actionWords(failure.action), quotedName(failure.path),
             failureReason(failure));
}
