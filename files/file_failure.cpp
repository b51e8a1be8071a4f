/*
 * Turns a FileFailure into the words the user reads. The constructors each fill only the fields of
 * one cause: an errno alone, an errno with the folder where no file could be created, a wrong kind
 * of file, or lost set-ID bits. failureMessage picks the sentence. Where lostMode names bits it
 * uses the note of a save; otherwise it uses the sentence for the action, with failureReason in
 * it. failureReason checks the folder first, then the incomplete note, then the bare errno, and
 * only with no errno does it fall back to the kind found. All text goes through
 * QCoreApplication::translate in the "FileFailure" context, and names are quoted by quotedName.
 */
#include "files/file_failure.h"

#include "files/name_codec.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// The S_IS macros are tried in turn; a mode that fits none of them, such as a symbolic link's,
// gives Other.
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
    // A failure with a folder is about creating a new file beside the path, so ENOENT there means
    // the folder is missing, not the file; only an ENOENT with no folder counts as missing.
    return error == ENOENT && folder.isEmpty();
}

bool isGoneError(int error)
{
    // ENOTDIR counts as gone because a part of the path that should be a folder is not one, so
    // nothing can be at the path.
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
    // error stays 0, and that is what makes failureReason describe the kind found instead of an
    // errno.
    return {.path = path, .action = action, .kind = kind, .throughLink = throughLink};
}

FileFailure lostModeNote(const QString& path, const LostModeBits& lost)
{
    // error stays 0 and action is Write; failureMessage tells this note from a failure by
    // lostMode.bits being non-zero.
    return {.path = path, .action = FileAction::Write, .lostMode = lost};
}

namespace {

QString kindName(FileKind kind)
{
    // Other has no words of its own and falls through to the generic phrase after the switch.
    switch (kind) {
    case FileKind::Regular:
        return QCoreApplication::translate("FileFailure", "a regular file");
    case FileKind::Directory:
        return QCoreApplication::translate("FileFailure", "a directory");
    case FileKind::NamedPipe:
        return QCoreApplication::translate("FileFailure", "a named pipe");
    case FileKind::Socket:
        return QCoreApplication::translate("FileFailure", "a socket");
    case FileKind::CharacterDevice:
        return QCoreApplication::translate("FileFailure", "a character device");
    case FileKind::BlockDevice:
        return QCoreApplication::translate("FileFailure", "a block device");
    case FileKind::Other:
        break;
    }
    return QCoreApplication::translate("FileFailure", "a special file");
}

// The sentence that says what could not be done: %1 the subject, %2 the
// file, %3 the reason.
QString failedActionSentence(FileAction action)
{
    switch (action) {
    case FileAction::Read:
        return QCoreApplication::translate("FileFailure", "%1 could not be read from %2: %3");
    case FileAction::Write:
        return QCoreApplication::translate("FileFailure", "%1 could not be saved to %2: %3");
    case FileAction::List:
        return QCoreApplication::translate("FileFailure", "%1 could not be listed in %2: %3");
    }
    // A value outside the three actions gets an empty sentence, so the message comes out empty.
    return {};
}

QString incompleteNote(const FileFailure& failure)
{
    // The note begins with a full stop because it is appended straight after the system's error
    // text.
    QString note = QCoreApplication::translate(
        "FileFailure", ". It was written in place (a new file could not take its place), and "
                       "its earlier content could not be put back, so it may now be "
                       "incomplete");
    // With no copy the note ends here; otherwise the copy's quoted path follows after a semicolon.
    if (failure.earlierCopy.isEmpty())
        return note;
    return note + QCoreApplication::translate("FileFailure",
                                              "; a copy of its earlier content is kept in %1")
                      .arg(quotedName(failure.earlierCopy));
}

} // namespace

QString failureReason(const FileFailure& failure)
{
    QString systemReason = QString::fromLocal8Bit(std::strerror(failure.error));
    // The order matters: a folder is checked before leftIncomplete, and both need a non-zero
    // errno, so a folder with error 0 falls through to the kind wording.
    if (failure.error != 0 && !failure.folder.isEmpty())
        return QCoreApplication::translate("FileFailure",
                                           "no file can be created in the folder %1: %2")
            .arg(quotedName(failure.folder), systemReason);
    if (failure.error != 0 && failure.leftIncomplete)
        return systemReason + incompleteNote(failure);
    if (failure.error != 0)
        return systemReason;
    // From here error is 0, so the reason is the kind found. For List a directory was expected,
    // and for Read and Write a regular file: a FIFO found when listing gives "it is a named pipe,
    // not a directory".
    const QString what = kindName(failure.kind);
    if (failure.action == FileAction::List)
        return QCoreApplication::translate("FileFailure", "it is %1, not a directory").arg(what);
    // throughLink changes the wording only for Read and Write; a List failure never mentions the
    // link.
    if (failure.throughLink)
        return QCoreApplication::translate("FileFailure",
                                           "it is a link to %1, not to a regular file")
            .arg(what);
    return QCoreApplication::translate("FileFailure", "it is %1, not a regular file").arg(what);
}

namespace {

QString lostBitsWords(mode_t bits)
{
    // Both bits read as one phrase. failureMessage calls this only with non-zero bits, so when
    // S_ISUID is absent the group bit is meant.
    if ((bits & S_ISUID) && (bits & S_ISGID))
        return QCoreApplication::translate("FileFailure", "its set-user-ID and set-group-ID bits");
    return bits & S_ISUID ? QCoreApplication::translate("FileFailure", "its set-user-ID bit")
                          : QCoreApplication::translate("FileFailure", "its set-group-ID bit");
}

QString lostBitsReason(const LostModeBits& lost)
{
    // both picks "them" or "it", so the pronoun agrees with the phrase from lostBitsWords.
    const bool both = (lost.bits & S_ISUID) && (lost.bits & S_ISGID);
    // The group reason comes first: applyMode sets groupNotInIt only when fchmod itself succeeded,
    // so it explains a bit dropped without an error.
    if (!lost.groupNotInIt.isEmpty())
        return QCoreApplication::translate(
                   "FileFailure", "you are not a member of the file's group %1, and the system "
                                  "lets only its members set that bit")
            .arg(quotedName(lost.groupNotInIt));
    if (lost.notOwner && both)
        return QCoreApplication::translate("FileFailure",
                                           "you are not the file's owner, and the system clears "
                                           "them when anyone else writes to the file");
    if (lost.notOwner)
        return QCoreApplication::translate("FileFailure",
                                           "you are not the file's owner, and the system clears "
                                           "it when anyone else writes to the file");
    // An errno that ownership does not explain is given in the system's words; with none, the bits
    // were cleared without an answer.
    if (lost.error != 0)
        return QString::fromLocal8Bit(std::strerror(lost.error));
    return both ? QCoreApplication::translate("FileFailure", "the system cleared them")
                : QCoreApplication::translate("FileFailure", "the system cleared it");
}

} // namespace

QString failureMessage(const QString& subject, const FileFailure& failure)
{
    // A non-zero lostMode.bits marks a note on a save, not a failure, and it takes precedence over
    // action and error.
    if (failure.lostMode.bits != 0)
        return QCoreApplication::translate("FileFailure", "%1 was saved to %2, but without %3: %4")
            .arg(subject, quotedName(failure.path), lostBitsWords(failure.lostMode.bits),
                 lostBitsReason(failure.lostMode));
    // For example, action Read with ENOENT gives: subject could not be read from "path": No such
    // file or directory.
    return failedActionSentence(failure.action)
        .arg(subject, quotedName(failure.path), failureReason(failure));
}
