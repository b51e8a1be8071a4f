#pragma once

#include "files/file_failure.h"
#include "files/line_chain.h"
#include "files/safe_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Sequential 8-bit text files, named by the exact bytes of their paths. Text is
// decoded and encoded with the name codec, so text in any encoding survives a
// read and a write unchanged. Lines end with CR LF when written; CR LF or a
// lone LF ends a line when read. Only regular files are read: a directory,
// device, named pipe or socket is refused without being opened.

// Size in bytes of the file at path, or -1 when there is no such file.
qint64 fileLength(const QString& path);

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

private:
    friend FileResult<QByteArray> readFileContent(const QString& path);
    bool fill();

    QString path;
    int descriptor = -1;
    QByteArray buffer;
    qsizetype position = 0;
    bool endOfFile = false;
    FileOutcome readFailure;
};

// Every line of the file.
FileResult<LineList> readLines(const QString& path);
FileResult<QStringList> readAllLines(const QString& path);
// The whole file as it is on disk.
FileResult<QByteArray> readFileContent(const QString& path);

// The channel for writing one file line by line, through the safe writer:
// the earlier file is replaced only once all lines are written.
class TextWriter {
public:
    FileOutcome open(const QString& path) { return writer.open(path); }
    void writeLine(QByteArrayView line);
    void writeLine(QStringView text);
    FileOutcome commit() { return writer.commit(); }

private:
    SafeWriter writer;
};

FileOutcome writeAllLines(const QString& path, const LineChain& lines);
FileOutcome writeAllLines(const QString& path, const LineList& lines);
FileOutcome writeAllLines(const QString& path, const QStringList& lines);
