#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <optional>

// Sequential 8-bit text files. Bytes are decoded and encoded with the name codec,
// so text in any encoding survives a read and a write unchanged. Lines end with
// CR LF when written; CR LF or a lone LF ends a line when read.

// Size in bytes of the file at path, or -1 when there is no such file.
qint64 fileLength(const QString& path);

class TextReader {
public:
    // Opens an existing file for reading from the start.
    bool open(const QString& path);
    // Why the file could not be opened or read on; "" while all is well.
    QString errorString() const { return failure; }

    // True when no more text is left to read, or reading failed.
    bool atEnd() const;
    // The next line without its line end.
    QString readLine();

private:
    QFile file;
    QString failure;
};

// Every line of the file, or nothing when it cannot be opened (error says why).
std::optional<QStringList> readAllLines(const QString& path, QString* error = nullptr);

// Writes a file so that it replaces the earlier one only when all of it was
// written: a failure part-way leaves the earlier file as it was.
class TextWriter {
public:
    // Creates the file, or prepares to replace an existing one.
    bool open(const QString& path);
    void writeLine(QStringView text);
    // Makes the written text the file's content; false when anything failed.
    bool commit();
    QString errorString() const;

private:
    bool flushBuffer();

    QSaveFile file;
    QByteArray buffer;
    QString failure;
};

bool writeAllLines(const QString& path, const QStringList& lines, QString* error = nullptr);
