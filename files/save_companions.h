#pragma once

#include "files/file_io.h"

#include <QByteArray>

#include <sys/types.h>

// The files the writer makes in a target's folder, named after the target so
// that a user who finds one knows what it belongs to:
// - ".<name>.saving-XXXXXX": the new content, until it takes the target's
//   place. It is locked while a save uses it; one that no save holds was left
//   by a save that was ended part-way, and the next save of the target
//   removes it.
// - ".<name>.earlier-XXXXXX": a copy of the earlier content, kept while the
//   target is written in place. It is left only where that write was ended
//   part-way or could not be undone, and is never removed by the program
//   afterwards: it may be all that is left of the earlier file.
enum class SaveCompanion { Replacement, EarlierCopy };

struct CreatedCompanion {
    FileDescriptor descriptor;
    QByteArray name;
    int error = 0;
};

// Creates a file of that kind beside the target called targetName in folder
// (a directory handle), exclusively, never through a link and under a name no
// one can guess, so that nothing planted in a shared folder such as /tmp can
// redirect the write. It is open for reading and writing; a replacement comes
// locked.
CreatedCompanion createSaveCompanion(int folder, const QByteArray& targetName, SaveCompanion kind,
                                     mode_t mode);

// Removes the replacements that earlier saves of the target left behind:
// regular files with a replacement's name, made by this user (or owned by
// the target's owner, which a replacement is given), that no running save
// holds locked.
void removeLeftoverReplacements(int folder, const QByteArray& targetName, uid_t targetOwner);

// Makes what was renamed or removed in folder lasting (where the folder may
// be read; nothing is lost where it may not, only a sync is skipped).
void syncFolder(int folder);
