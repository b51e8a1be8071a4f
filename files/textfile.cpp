#include "files/textfile.h"

#include "files/file_io.h"
#include "files/line_splitter.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "files/thread_check.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype readChunkSize = 1 << 16;

// Opens a regular file for reading. Its kind is checked before it is opened,
// so that no device is ever opened, and again after (see openRegularFile).
FileResult<int> openForReading(const QString& path)
{
    const QByteArray name = encodeBytes(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return systemFailure(path, FileAction::Read, errno);
    if (!S_ISREG(info.st_mode)) {
        struct stat own {};
        const bool link = ::lstat(name.constData(), &own) == 0 && S_ISLNK(own.st_mode);
        return wrongKindFailure(path, FileAction::Read, fileKindOf(info.st_mode), link);
    }
    OpenedFile opened = openRegularFile(name, O_RDONLY);
    if (opened.error != 0)
        return systemFailure(path, FileAction::Read, opened.error);
    if (!opened.isOpen())
        return wrongKindFailure(path, FileAction::Read, opened.kind, false);
    return opened.descriptor.release();
}

// CR LF or LF ends a line; a CR not followed by LF is part of the line, also
// the last CR of a file that does not end with a line end.
void dropLineEnd(QByteArray& line)
{
    if (line.endsWith('\n'))
        line.chop(line.endsWith("\r\n") ? 2 : 1);
}

} // namespace

qint64 fileLength(const QString& path)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    struct stat info {};
    if (::stat(encodeBytes(path).constData(), &info) != 0)
        return -1;
    return info.st_size;
}

TextReader::~TextReader()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

FileOutcome TextReader::open(const QString& filePath)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    path = filePath;
    FileResult<int> opened = openForReading(path);
    if (!opened.ok())
        return opened.failure();
    descriptor = opened.value();
    return std::nullopt;
}

qsizetype TextReader::readInto(char* into, qsizetype room)
{
    if (endOfFile || descriptor < 0)
        return 0;
    ssize_t count = 0;
    do
        count = ::read(descriptor, into, static_cast<size_t>(room));
    while (count < 0 && errno == EINTR);
    if (count < 0)
        readFailure = systemFailure(path, FileAction::Read, errno);
    endOfFile = count <= 0;
    return std::max<ssize_t>(count, 0);
}

bool TextReader::fill()
{
    if (endOfFile || descriptor < 0)
        return false;
    buffer.remove(0, position);
    position = 0;
    const qsizetype kept = buffer.size();
    buffer.resize(kept + readChunkSize);
    const qsizetype count = readInto(buffer.data() + kept, readChunkSize);
    buffer.resize(kept + count);
    return count > 0;
}

bool TextReader::atEnd()
{
    return position >= buffer.size() && !fill();
}

QByteArray TextReader::readLineBytes()
{
    QByteArray line;
    while (!atEnd()) {
        const qsizetype end = buffer.indexOf('\n', position);
        const qsizetype stop = end < 0 ? buffer.size() : end + 1;
        line.append(buffer.constData() + position, stop - position);
        position = stop;
        if (end >= 0)
            break;
    }
    dropLineEnd(line);
    return line;
}

QString TextReader::readLine()
{
    return decodeBytes(readLineBytes());
}

bool isTooLarge(const FileFailure& failure)
{
    return failure.action == FileAction::Read && failure.error == EFBIG;
}

FileOutcome TextReader::readRest(qint64 limit, const std::function<bool(QByteArrayView)>& take)
{
    // Whole chunks, since some files of /proc take reads of whole records only.
    QByteArray chunk(readChunkSize, Qt::Uninitialized);
    for (qint64 total = 0;;) {
        const qsizetype count = readInto(chunk.data(), readChunkSize);
        if (count == 0)
            return readFailure;
        total += count;
        if (total > limit || !take(QByteArrayView(chunk.constData(), count)))
            return systemFailure(path, FileAction::Read, EFBIG);
    }
}

FileResult<LineList> readLines(const QString& path, qint64 limit, qsizetype lineLimit)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    TextReader reader;
    if (FileOutcome failed = reader.open(path))
        return *failed;
    LineList lines;
    // Room for the size the file reports, which may be far from its true one.
    lines.reserve(0, std::clamp<qint64>(fileLength(path), 0, std::min<qint64>(limit, 1 << 30)));
    LineSplitter splitter(lines);
    if (FileOutcome failed = reader.readRest(limit, [&](QByteArrayView chunk) {
            splitter.feed(chunk);
            return lines.size() <= lineLimit;
        }))
        return *failed;
    splitter.finish();
    if (lines.size() > lineLimit)
        return systemFailure(path, FileAction::Read, EFBIG);
    lines.squeeze();
    return lines;
}

FileResult<QStringList> readAllLines(const QString& path, qint64 limit)
{
    FileResult<LineList> lines = readLines(path, limit);
    if (!lines.ok())
        return lines.failure();
    return lines.value().toStrings();
}

FileResult<QByteArray> readFileContent(const QString& path, qint64 limit)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    TextReader reader;
    if (FileOutcome failed = reader.open(path))
        return *failed;
    QByteArray content;
    if (FileOutcome failed = reader.readRest(limit, [&content](QByteArrayView chunk) {
            content.append(chunk);
            return true;
        }))
        return *failed;
    return content;
}

SaveOutcome writeAllLines(const QString& path, const LineList& lines)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    return writeAllLines(path, LineChain(lines));
}

SaveOutcome writeAllLines(const QString& path, const LineChain& lines)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    // The writer gathers the lines in its buffer and writes it with one call
    // when it is full: a million short lines cost little more than copying
    // their bytes.
    SafeWriter writer;
    if (FileOutcome failed = writer.open(path))
        return {failed};
    for (const LineList& part : lines.parts())
        writer.writeLines(part, "\r\n");
    return writer.commit();
}
