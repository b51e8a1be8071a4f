#pragma once

#include "files/file_failure.h"

#include <QByteArray>
#include <QString>

// Writes a file by its exact bytes so that the earlier file is replaced only
// once the new content is completely on disk: the content goes to a new file
// beside the target, which is synced and then renamed over it. A failure at
// any step leaves the earlier file as it was.
//
// - A target that is not a regular file (a directory, device, named pipe or
//   socket), or a link to one, is refused; it is never opened, so it cannot
//   block, and never replaced.
// - A link to a regular file stays a link: the file it points to is replaced.
// - A file the user may not write is refused, as opening it for writing would.
// - An existing file keeps its mode, its extended attributes, and its owner
//   where the process may set it.
// - A file with several names (hard links) or mounted over its name is written
//   in place, so that it stays one file.
// - Where no file can be made beside a target that may be written (a folder
//   the user may not write, or a file owned by someone else), the target is
//   written in place; should that write fail, the earlier content is put back
//   where possible, and the failure says so where not.
struct stat;

class SafeWriter {
public:
    SafeWriter() = default;
    ~SafeWriter();
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    FileOutcome open(const QString& path);
    // Buffered; a failure is kept and reported by commit().
    void write(QByteArrayView content);
    // Makes the written content the file's content.
    FileOutcome commit();

private:
    FileOutcome openInPlace(const QByteArray& target);
    // earlier: the existing target's status, or null for a new file.
    FileOutcome prepareReplacement(const QByteArray& target, const struct stat* earlier);
    bool flushBuffer();
    FileOutcome finishReplacement();
    FileOutcome finishInPlace();
    bool restoreEarlierContent();
    FileFailure fail(int error);
    void discard();

    QString path;
    QByteArray target;    // the file that gets the content, links resolved
    QByteArray temporary; // the new file beside it, while it exists
    int descriptor = -1;
    bool inPlace = false;
    QByteArray earlierContent; // what an in-place write puts back on failure
    bool earlierContentKept = false;
    qint64 written = 0;
    QByteArray buffer;
    FileOutcome failure;
};

// Writes the content as the whole file.
FileOutcome writeFileContent(const QString& path, QByteArrayView content);

// Makes a file-size limit an ordinary write failure (EFBIG), reported like any
// other, instead of a signal that ends the process. Called once at start-up.
void ignoreFileSizeLimitSignal();
