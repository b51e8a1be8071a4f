#pragma once

#include "files/file_failure.h"
#include "files/line_chain.h"
#include "files/line_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>

// Sequential 8-bit text files, named by the exact bytes of their paths. Text is
// decoded and encoded with the name codec, so text in any encoding survives a
// read and a write unchanged. Lines end with CR LF when written; CR LF or a
// lone LF ends a line when read. Only regular files are read: a directory,
// device, named pipe or socket is refused without being opened.

// Size in bytes of the file at path, or -1 when there is no such file.
qint64 fileLength(const QString& path);

// The whole-file readers read no more than a limit of bytes, counted as they
// are read: the size the system reports says nothing for files in /proc,
// which report 0 and may never end. A file that holds more fails as too large.
constexpr qint64 unlimitedRead = std::numeric_limits<qint64>::max();
bool isTooLarge(const FileFailure& failure);

// The channel for reading one file line by line.
class TextReader {
public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    FileOutcome open(const QString& path);
    // True when no more text is left to read, or reading failed.
    bool atEnd();
    // The next line without its line end, as bytes or as text.
    QByteArray readLineBytes();
    QString readLine();
    // Why reading stopped early, if it did.
    const FileOutcome& failure() const { return readFailure; }

    // Hands the rest of the file to take, one chunk at a time, reading no more
    // than limit bytes in all; a file that holds more, or one whose chunk take
    // answers false, fails as too large. Not to be mixed with reading lines.
    FileOutcome readRest(qint64 limit, const std::function<bool(QByteArrayView)>& take);

private:
    bool fill();
    // Reads up to room bytes; 0 at the end of the file or after a failure.
    qsizetype readInto(char* into, qsizetype room);

    QString path;
    int descriptor = -1;
    QByteArray buffer;
    qsizetype position = 0;
    bool endOfFile = false;
    FileOutcome readFailure;
};

// Every line of the file, kept in a list of at most the file's bytes and
// four bytes a line. A file of more than lineLimit lines fails as too large.
FileResult<LineList> readLines(const QString& path, qint64 limit = unlimitedRead,
                               qsizetype lineLimit = std::numeric_limits<qsizetype>::max());
FileResult<QStringList> readAllLines(const QString& path, qint64 limit = unlimitedRead);
// The whole file as it is on disk.
FileResult<QByteArray> readFileContent(const QString& path, qint64 limit = unlimitedRead);

// Writes the lines, each ended with CR LF, through the safe writer.
SaveOutcome writeAllLines(const QString& path, const LineChain& lines);
SaveOutcome writeAllLines(const QString& path, const LineList& lines);
