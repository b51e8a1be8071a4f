#pragma once

#include "files/file_io.h"
#include "files/file_mode.h"

#include <QByteArray>

#include <optional>
#include <sys/stat.h>

// Why no replacement could be made beside a target.
struct ReplacementObstacle {
    int error = 0;            // what the system answered
    bool creating = false;    // no file could be created in the folder
    bool inPlaceWill = false; // writing the target in place keeps what the new file could not
};

// The new file that takes an existing target's place, or becomes a new
// target. A new target is created as any program creates a file (mode 0666,
// less what the umask or the folder's default access list take away). A
// replacement is created private (0600) and given the target's owner and its
// own access list, or none where the target has none (never the folder's
// default); after its content is written and synced it takes the target's
// other extended attributes and its mode, set-user-ID, set-group-ID and sticky
// bits included, which a write or a change of owner would have cleared. Where
// the file system keeps no modes, owners or attributes (FAT, exFAT, SMB, some
// FUSE file systems refuse or ignore them), it keeps what it can. A set-ID
// bit the system would not set is told by lostMode().
// The file is removed unless it takes the target's place.
class ReplacementFile {
public:
    struct Made;
    // folder: a handle to the target's folder; earlier: the target's status,
    // or null for a new target.
    static Made make(int folder, const QByteArray& target, const QByteArray& targetName,
                     const struct stat* earlier);

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    int descriptor() const { return file.get(); }
    // Syncs the content, applies the target's access and renames the file over
    // the target; an errno value, or 0 once the target is replaced.
    int takePlace();
    // The set-ID bits of the target's mode that the file did not get.
    const LostModeBits& lostMode() const { return lost; }

private:
    ReplacementFile(int folder, FileDescriptor file, QByteArray name, const QByteArray& target,
                    const QByteArray& targetName, const struct stat* earlier);
    std::optional<ReplacementObstacle> takeOwner() const;
    std::optional<ReplacementObstacle> takeAccessList() const;
    int takeAttributesAndMode();

    int folder;
    FileDescriptor file;
    QByteArray name; // while the file exists under it
    QByteArray target;
    QByteArray targetName;
    std::optional<struct stat> earlier;
    LostModeBits lost;
};

struct ReplacementFile::Made {
    std::optional<ReplacementFile> file{};
    ReplacementObstacle obstacle{}; // when there is no file
};
