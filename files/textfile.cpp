#include "files/textfile.h"

#include "files/name_codec.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype readChunkSize = 1 << 16;

// Opens a regular file for reading. Its kind is checked before it is opened,
// so that no device is ever opened, and again after, without waiting, so that
// a named pipe put in its place meanwhile cannot hang the program.
FileResult<int> openRegularFile(const QString& path)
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
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return systemFailure(path, FileAction::Read, errno);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(descriptor);
        if (!S_ISREG(info.st_mode))
            return wrongKindFailure(path, FileAction::Read, fileKindOf(info.st_mode), false);
        return systemFailure(path, FileAction::Read, error);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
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
    path = filePath;
    FileResult<int> opened = openRegularFile(path);
    if (!opened.ok())
        return opened.failure();
    descriptor = opened.value();
    return std::nullopt;
}

bool TextReader::fill()
{
    if (endOfFile || descriptor < 0)
        return false;
    buffer.remove(0, position);
    position = 0;
    const qsizetype kept = buffer.size();
    buffer.resize(kept + readChunkSize);
    ssize_t count = 0;
    do
        count = ::read(descriptor, buffer.data() + kept, readChunkSize);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        readFailure = systemFailure(path, FileAction::Read, errno);
    buffer.resize(kept + std::max<ssize_t>(count, 0));
    endOfFile = count <= 0;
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

FileResult<LineList> readLines(const QString& path)
{
    TextReader reader;
    if (FileOutcome failed = reader.open(path))
        return *failed;
    LineList lines;
    const qint64 size = fileLength(path);
    lines.reserve(0, std::max<qint64>(size, 0));
    while (!reader.atEnd())
        lines.append(QByteArrayView(reader.readLineBytes()));
    if (reader.failure())
        return *reader.failure();
    return lines;
}

FileResult<QStringList> readAllLines(const QString& path)
{
    FileResult<LineList> lines = readLines(path);
    if (!lines.ok())
        return lines.failure();
    return lines.value().toStrings();
}

FileResult<QByteArray> readFileContent(const QString& path)
{
    TextReader reader;
    if (FileOutcome failed = reader.open(path))
        return *failed;
    while (reader.fill()) {
    }
    if (reader.failure())
        return *reader.failure();
    return std::move(reader.buffer);
}

void TextWriter::writeLine(QByteArrayView line)
{
    writer.write(line);
    writer.write("\r\n");
}

void TextWriter::writeLine(QStringView text)
{
    writeLine(QByteArrayView(encodeBytes(text)));
}

namespace {

template <typename Lines, typename LineAt>
FileOutcome writeLinesWith(const QString& path, const Lines& lines, LineAt lineAt)
{
    TextWriter writer;
    if (FileOutcome failed = writer.open(path))
        return failed;
    for (qsizetype i = 0; i < lines.size(); ++i)
        writer.writeLine(lineAt(i));
    return writer.commit();
}

} // namespace

FileOutcome writeAllLines(const QString& path, const LineList& lines)
{
    return writeAllLines(path, LineChain(lines));
}

FileOutcome writeAllLines(const QString& path, const LineChain& lines)
{
    // The lines are put together in large chunks, each written with one call:
    // a million short lines cost little more than copying their bytes.
    constexpr qsizetype chunkSize = 1 << 20;
    SafeWriter writer;
    if (FileOutcome failed = writer.open(path))
        return failed;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    qsizetype used = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines.at(i);
        if (used + line.size() + 2 > chunkSize) {
            writer.write(QByteArrayView(chunk.constData(), used));
            used = 0;
        }
        if (line.size() + 2 > chunkSize) {
            writer.write(line);
            writer.write("\r\n");
            continue;
        }
        std::memcpy(chunk.data() + used, line.data(), line.size());
        used += line.size();
        chunk[used++] = '\r';
        chunk[used++] = '\n';
    }
    writer.write(QByteArrayView(chunk.constData(), used));
    return writer.commit();
}

FileOutcome writeAllLines(const QString& path, const QStringList& lines)
{
    return writeLinesWith(path, lines, [&](qsizetype i) { return QStringView(lines[i]); });
}
