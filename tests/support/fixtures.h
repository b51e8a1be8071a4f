#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Writes bytes to a file whose path is given as raw bytes.
void writeRawFile(const QByteArray& path, const QByteArray& content);
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// The names in a directory as bytes, dot names included, "." and ".." not.
QList<QByteArray> directoryEntries(const QString& path);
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

// Runs work in a child process without the rights of root: as root, where
// permissions stop nothing, the child drops to an unprivileged user (nobody);
// a normal user's child stays that user. Returns the child's exit status, or
// minus the number of the signal that ended it.
int runAsUnprivileged(const std::function<int()>& work);
constexpr unsigned unprivilegedUser = 65534; // nobody, and its group nogroup

// Runs work in a child process; returns its exit status, or minus the number
// of the signal that ended it.
int runInChild(const std::function<int()>& work);
