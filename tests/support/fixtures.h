#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to a file whose path is given as raw bytes.
void writeRawFile(const QByteArray& path, const QByteArray& content);
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// Removes a directory and everything in it, names that are not UTF-8 included.
void removeTree(const QString& path);

// While it lives, no file of this process may grow beyond limit bytes; writing
// past it fails with EFBIG instead of killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    long long previousSoft;
    long long previousHard;
    void (*previousHandler)(int);
};
