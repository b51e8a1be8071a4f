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

// Tests run as root (in CI), where permissions stop nothing, or as a normal
// user. Runs work in a child process without root's rights: run as root, the
// child drops to an unprivileged user (nobody); run as anyone else, it keeps
// that user, whose own lack of rights is what the test needs. Returns the
// child's exit status, or minus the number of the signal that ended it.
int runAsUnprivileged(const std::function<int()>& work);
constexpr unsigned unprivilegedUser = 65534; // nobody, and its group nogroup
bool runningAsRoot();
// Makes path belong to the user runAsUnprivileged runs work as: as root it
// gives it to nobody; otherwise it belongs to the user already. Returns
// whether it does.
bool handToUnprivilegedUser(const QString& path);

// Runs work in a child process; returns its exit status, or minus the number
// of the signal that ended it.
int runInChild(const std::function<int()>& work);
