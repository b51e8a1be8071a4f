#pragma once

#include "files/file_mode.h"

#include <QString>

#include <optional>
#include <sys/types.h>
#include <variant>

// What kind of thing a path names, when it is not the regular file that was expected.
enum class FileKind { Regular, Directory, NamedPipe, Socket, CharacterDevice, BlockDevice, Other };

FileKind fileKindOf(mode_t mode);

enum class FileAction { Read, Write, List };

// Why a file operation failed: the path, what was attempted, and either the
// system's error number or the kind of file that was found instead of a
// regular one.
struct FileFailure {
    QString path;
    FileAction action = FileAction::Read;
    int error = 0;                     // errno; 0 when the kind of file is the reason
    FileKind kind = FileKind::Regular; // what was found, when error is 0
    bool throughLink = false;          // the path is a link to what was found
    // No new file could be created in this folder (error says why).
    QString folder{};
    // The file had to be written in place, and its earlier content could not
    // be put back: it may now be incomplete.
    bool leftIncomplete = false;
    // Where a copy of its earlier content is kept then, if one could be made.
    QString earlierCopy{};
    // Not a failure but a note on a save, where it names bits: the file was
    // saved without these set-ID bits of its mode, and this is why.
    LostModeBits lostMode{};

    bool isMissing() const;
};

FileFailure systemFailure(const QString& path, FileAction action, int error);
// Whether error says that a path names nothing: it, or a folder on the way to
// it, is not there (any more).
bool isGoneError(int error);
// No file could be created in folder, beside path.
FileFailure creationFailure(const QString& path, const QString& folder, int error);
FileFailure wrongKindFailure(const QString& path, FileAction action, FileKind kind,
                             bool throughLink);
// The note that the file at path was saved without the set-ID bits lost names.
FileFailure lostModeNote(const QString& path, const LostModeBits& lost);

// The reason alone: the system's words for the error, or what the file is
// ("is a named pipe, not a regular file"), with what it means for the file
// where that is not plain from the error ("no file can be created in the
// folder "/proc/1": No such file or directory").
QString failureReason(const FileFailure& failure);

// The message the user sees, alike for every file: `subject` names what was
// being read or saved, for example "The help text could not be saved to
// "/home/me/DirectoryListHelp.txt": No space left on device". A note on a
// save says that it was saved, and what it lost: "The help text was saved to
// "...", but without its set-group-ID bit: you are not a member of the file's
// group "staff", and the system lets only its members set that bit".
QString failureMessage(const QString& subject, const FileFailure& failure);

// Nothing when the operation succeeded.
using FileOutcome = std::optional<FileFailure>;

// What a save came to: the failure that stopped it, or none where the
// content was saved; and where it was saved, a note of what the file could
// not keep (see FileFailure::lostMode), shown to the user all the same.
struct SaveOutcome {
    FileOutcome failure;
    FileOutcome note{};
};

// A value read from a file, or why it could not be read.
template <typename T> class FileResult {
public:
    FileResult(T value)
        : content(std::move(value))
    {}
    FileResult(FileFailure failure)
        : content(std::move(failure))
    {}

    bool ok() const { return std::holds_alternative<T>(content); }
    const T& value() const& { return std::get<T>(content); }
    T&& value() && { return std::get<T>(std::move(content)); }
    const FileFailure& failure() const { return std::get<FileFailure>(content); }

private:
    std::variant<T, FileFailure> content;
};
