#pragma once

#include "files/file_failure.h"

#include <QByteArray>
#include <QByteArrayView>

#include <sys/types.h>
#include <utility>

// A file descriptor that closes itself.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor)
        : handle(descriptor)
    {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept
        : handle(std::exchange(other.handle, -1))
    {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.handle, -1));
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return handle; }
    bool isOpen() const { return handle >= 0; }
    void reset(int next = -1);
    // Hands the descriptor over to the caller, who closes it.
    int release() { return std::exchange(handle, -1); }

private:
    int handle = -1;
};

// A regular file opened without waiting, or why it could not be: error is an
// errno value, or 0 when the path names another kind of file.
struct OpenedFile {
    FileDescriptor descriptor;
    int error = 0;
    FileKind kind = FileKind::Regular;
    off_t size = 0;

    bool isOpen() const { return descriptor.isOpen(); }
};

// Opens path with flags (O_RDONLY, O_RDWR, ...) and checks after opening that
// it is a regular file. The open does not wait, so a named pipe put in the
// file's place meanwhile cannot hang the program; the descriptor that is
// handed back blocks as usual.
OpenedFile openRegularFile(const QByteArray& path, int flags);

// Writes all of content at offset (or at the file position when offset is
// negative); false with errno set when a write fails. The bytes that reached
// the file are added to written either way.
bool writeFully(int descriptor, QByteArrayView content, off_t offset, qint64& written);
// Reads size bytes at offset into content (fewer only at the end of the
// file); false with errno set when a read fails.
bool readAt(int descriptor, off_t offset, qsizetype size, QByteArray& content);
// Copies size bytes at offset from one file to the same offset in another,
// in the kernel where it can; false with errno set on a failure.
bool copyRange(int from, int to, off_t offset, qint64 size);
