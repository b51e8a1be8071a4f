#pragma once

#include "files/beside_files.h"
#include "files/file_io.h"
#include "files/file_mode.h"

#include <QByteArray>
#include <QList>

// Writes a file in place, so that it stays the same file (one with several
// names, one mounted over its name, or one no new file can replace). It is
// written from the start; only at the end is it cut to the new length.
// - Before the first write, a copy of the earlier content is kept beside the
//   file where the folder allows (see files/beside_files.h), in case the
//   write is ended part-way: complete, and synced with its folder, before the
//   first byte of the file is overwritten. The program's own ending never
//   cuts such a write (files/saves_under_way.h); a signal or a crash may. It is removed once the
//   write is complete, or once a failed write has been put back. The writer asks for none where it
//   could not be removed (an append-only folder).
// - The earlier bytes the new content overwrites are read just before they are
//   overwritten, a chunk at a time, and kept, so that a failed write can be put
//   back without ever holding the whole earlier file.
// - Writing clears the set-ID bits of a file for anyone without privileges:
//   the file's earlier mode is given back once it is written or put back.
class InPlaceWrite {
public:
    // file: the target opened for writing (and reading where it may be read);
    // earlierSize: its size.
    InPlaceWrite(FileDescriptor file, bool readable, qint64 earlierSize);
    ~InPlaceWrite();
    InPlaceWrite(const InPlaceWrite&) = delete;
    InPlaceWrite& operator=(const InPlaceWrite&) = delete;

    // Keeps a copy of the earlier content in folder (a handle to the file's
    // folder), beside the file called targetName; before the first write.
    void keepCopyBeside(int folder, const QByteArray& targetName);
    // False with errno set when a write fails.
    bool write(QByteArrayView content);
    // Syncs, then cuts the file to the new length and gives it its earlier
    // mode back; an errno value, or 0.
    int finish();
    // Puts the earlier content back after a failure; false where it cannot.
    bool putBack();
    // Where the copy of the earlier content is, or empty where none was kept.
    // After a failed putBack() the copy stays.
    QByteArray copyName() const { return copy.name; }
    // The set-ID bits the file had and could not be given back.
    const LostModeBits& lostMode() const { return lost; }

private:
    void giveModeBack();
    void keepOverwrittenBytes(qsizetype size);
    bool putBackOverwrittenBytes();
    bool putBackLength();
    void removeCopy();

    FileDescriptor file;
    bool readable;
    qint64 earlierSize;
    mode_t earlierMode = 0;        // its type and mode, where they could be read
    qint64 written = 0;            // how far the new content reached
    QList<QByteArray> overwritten; // the earlier bytes, in chunks from the start
    qint64 overwrittenKept = 0;
    int folder = -1;
    CreatedBeside copy;
    bool copyNeeded = false;
    LostModeBits lost;
};
