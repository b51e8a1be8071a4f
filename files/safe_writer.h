#pragma once

#include "files/file_failure.h"
#include "files/file_io.h"
#include "files/in_place_write.h"
#include "files/replacement_file.h"
#include "files/saves_under_way.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <optional>

class LineList;
struct ResolvedTarget;

// Writes a file by its exact bytes so that the earlier file is replaced only
// once the new content is completely on disk. open() decides once, from what
// it finds, how the file is written:
// - Replaced: the content goes to a new file beside the target, which is
//   synced, given the target's access (see files/replacement_file.h) and
//   renamed over it. A failure at any step leaves the earlier file as it was.
// - Written in place (see files/in_place_write.h), so that it stays one file:
//   a file with several names (hard links) or mounted over its name, and a
//   file the user may write where no new file can take its place (a folder
//   the user may not write, a file owned by someone else, an access list a
//   new file cannot carry). A failed write is put back; where even that fails,
//   the failure says so and where a copy of the earlier content is.
// - Written in place too in an append-only folder (chattr +a), where a file
//   can be made but none renamed or removed: a new target is created under
//   its own name, and no copy of the earlier content is kept beside it, since
//   it could never be removed.
// - Refused: a target that is not a regular file (a directory, device, named
//   pipe or socket), or a link to one, is never opened, so it cannot block,
//   and never replaced; a file the user may not write is refused, as opening
//   it for writing would; a new file where none can be created.
// A link to a regular file stays a link: the file it points to is written.
// Files earlier saves of the same target left behind are removed first.
// Whatever happens, no descriptor and no file of its own is left behind
// except that copy of the earlier content. A saved file that could not keep
// a set-ID bit of its mode comes with a note that says so.
// Each writer is a save under way (files/saves_under_way.h) for as long as it
// lives, and says so before it copies or writes anything of a file written
// in place, so that the program's own ending never cuts such a write.
class SafeWriter {
public:
    SafeWriter() = default;
    ~SafeWriter();
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    FileOutcome open(const QString& path);
    // Buffered; a failure is kept and reported by commit().
    void write(QByteArrayView content)
    {
        if (content.isEmpty())
            return;
        if (content.size() > buffer.size() - used)
            return writeThrough(content);
        std::memcpy(buffer.data() + used, content.data(), content.size());
        used += content.size();
    }
    // Each of lines followed by lineEnd, as a write() of each would, but
    // without two calls a line: a million short lines cost about as much as
    // copying their bytes.
    void writeLines(const LineList& lines, QByteArrayView lineEnd);
    // Makes the written content the file's content.
    SaveOutcome commit();

private:
    enum class Way { Replace, InPlace, Refuse };
    enum class EarlierCopy { Beside, None };
    Way chooseWay(const ResolvedTarget& resolved);
    Way openInPlace(EarlierCopy earlierCopy);
    Way createInPlace();
    void writeThrough(QByteArrayView content);
    bool send(QByteArrayView content);
    bool flushBuffer();
    void finishInPlace();
    void finishReplacing();
    void fail(int error);
    void fail(FileFailure failed);

    SaveUnderWay running; // first made, last gone
    QString path;
    QByteArray target;     // the file that gets the content, links resolved
    QByteArray targetName; // its name in its folder
    FileDescriptor folder; // declared before the files in it, which use it to the end
    std::optional<ReplacementFile> replacement;
    std::optional<InPlaceWrite> inPlace;
    QByteArray buffer; // one for the whole save, while it can still succeed
    qsizetype used = 0;
    FileOutcome failure;
    LostModeBits lostMode; // once the content is saved
};

// The file a save of path writes (see files/saves_under_way.h).
SaveTarget saveTargetOf(const QString& path);

// Writes the content as the whole file.
SaveOutcome writeFileContent(const QString& path, QByteArrayView content);

// Makes a file-size limit an ordinary write failure (EFBIG), reported like any
// other, instead of a signal that ends the process. Called once at start-up.
void ignoreFileSizeLimitSignal();
