/*
 * Wraps the POSIX calls that reading and saving need, leaving errno set whenever a function
 * returns false, with the loops retrying on EINTR. openRegularFile opens without blocking, checks
 * the kind with fstat on the same descriptor, then makes the descriptor block again. The other
 * functions work on descriptors it gives. copyRange tries copy_file_range and falls back to readAt
 * and writeFully in one-megabyte chunks, from the offset it had reached.
 */
#include "files/file_io.h"

#include "files/thread_check.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A held descriptor is closed first, so reset() with no argument empties the holder and reset(fd)
// takes ownership of fd.
void FileDescriptor::reset(int next)
{
    if (handle >= 0)
        ::close(handle);
    handle = next;
}

OpenedFile openRegularFile(const QByteArray& path, int flags)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    OpenedFile opened;
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer; O_CLOEXEC keeps the descriptor
    // out of child processes.
    opened.descriptor.reset(::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // fstat is called on the opened descriptor, not the path, so the kind checked is that of the
    // very file opened; errno is taken before reset, as close may change it.
    if (!opened.isOpen() || ::fstat(opened.descriptor.get(), &info) != 0) {
        opened.error = errno;
        opened.descriptor.reset();
        return opened;
    }
    // A wrong kind leaves error 0 and sets kind, which is how callers tell it from a system error.
    if (!S_ISREG(info.st_mode)) {
        opened.kind = fileKindOf(info.st_mode);
        opened.descriptor.reset();
        return opened;
    }
    // O_NONBLOCK is cleared again so later reads and writes block as usual.
    const int descriptor = opened.descriptor.get();
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    opened.size = info.st_size;
    return opened;
}

bool writeFully(int descriptor, QByteArrayView content, off_t offset, qint64& written)
{
    while (!content.isEmpty()) {
        // A negative offset uses write and the file position. Otherwise pwrite is used, and the
        // offset is advanced locally, so the file position never moves.
        const ssize_t count = offset < 0
                                  ? ::write(descriptor, content.data(), content.size())
                                  : ::pwrite(descriptor, content.data(), content.size(), offset);
        if (count < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes would loop forever, so it is turned into EIO.
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        // written grows before any later failure: 10 bytes with 4 written and then an error leave
        // written up by 4.
        written += count;
        if (offset >= 0)
            offset += count;
        content = content.sliced(count);
    }
    return true;
}

bool readAt(int descriptor, off_t offset, qsizetype size, QByteArray& content)
{
    // content is sized first and filled in place; on a read failure it keeps that full size, with
    // unread bytes at the end.
    content.resize(size);
    qsizetype filled = 0;
    while (filled < size) {
        const ssize_t count =
            ::pread(descriptor, content.data() + filled, size - filled, offset + filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        // 0 means end of file: the loop stops and content is cut to what was read, so a short file
        // still gives true.
        if (count == 0)
            break;
        filled += count;
    }
    content.truncate(filled);
    return true;
}

namespace {

constexpr qsizetype copyChunkSize = 1 << 20;

bool copyInChunks(int from, int to, off_t offset, qint64 size)
{
    QByteArray chunk;
    for (qint64 done = 0; done < size;) {
        // An empty chunk means the file was shorter than size.
        if (!readAt(from, offset + done, std::min<qint64>(size - done, copyChunkSize), chunk))
            return false;
        if (chunk.isEmpty()) {
            errno = EIO; // the file ended early
            return false;
        }
        // writeFully adds the bytes written to done, which is what advances the loop.
        if (!writeFully(to, chunk, offset + done, done))
            return false;
    }
    return true;
}

} // namespace

bool copyRange(int from, int to, off_t offset, qint64 size)
{
    loff_t in = offset;
    loff_t out = offset;
    while (out < offset + size) {
        const ssize_t count = ::copy_file_range(from, &in, to, &out, offset + size - out, 0);
        // The kernel has advanced in and out itself. When it cannot go on, the chunked copy
        // resumes at out, so bytes already copied are not sent again.
        if (count > 0)
            continue;
        if (count < 0 && errno == EINTR)
            continue;
        // Not between these files or file systems, or the file ended early.
        if (count == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
            errno == EOPNOTSUPP)
            return copyInChunks(from, to, out, offset + size - out);
        return false;
    }
    return true;
}
