#pragma once

#include "files/file_stamp.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <dirent.h>

// A directory held open by a handle that only names it (O_PATH): it needs no
// permission to list the directory, only to pass through it, and names below
// it resolve without walking the whole path again. Directories deeper than the
// system's path length limit are reached step by step.
class OpenDirectory {
public:
    OpenDirectory() = default;
    static OpenDirectory at(const QString& path);
    ~OpenDirectory();
    OpenDirectory(OpenDirectory&& other) noexcept;
    OpenDirectory& operator=(OpenDirectory&& other) noexcept;
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;

    // The subdirectory (or the directory a link leads to) called name.
    OpenDirectory child(const QString& name) const;
    bool isOpen() const { return handle >= 0; }
    // Why it could not be opened: an errno value.
    int error() const { return errorNumber; }
    int descriptor() const { return handle; }
    FileStamp stamp() const;

    // Its path as bytes, where it is known and short enough to be opened by;
    // empty otherwise.
    const QByteArray& pathBytes() const { return path; }

private:
    OpenDirectory(int handle, int errorNumber, QByteArray path = {})
        : handle(handle)
        , errorNumber(errorNumber)
        , path(std::move(path))
    {}
    int handle = -1;
    int errorNumber = EBADF;
    // Kept to open it for reading where the system has no /proc to reopen
    // the handle through.
    QByteArray path;
};

// The entries of an open directory, read with readdir.
class DirectoryListing {
public:
    explicit DirectoryListing(const OpenDirectory& directory);
    ~DirectoryListing()
    {
        if (stream)
            ::closedir(stream);
    }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool isOpen() const { return stream != nullptr; }
    int error() const { return errorNumber; }
    int handle() const { return ::dirfd(stream); }
    // The next entry, or nullptr at the end or on a failure (error() says which).
    const dirent* next()
    {
        errno = 0; // readdir() tells the end from a failure only by errno
        const dirent* entry = ::readdir(stream);
        errorNumber = entry ? 0 : errno;
        return entry;
    }

private:
    DIR* stream = nullptr;
    int errorNumber = 0;
};

// Whether an entry names a directory, or a link to one. A link whose target
// cannot be checked is not known to be a directory.
bool isDirectoryEntry(int directoryHandle, const dirent& entry);
bool isDotName(const dirent& entry);
