#include "files/textfile.h"

#include "files/name_codec.h"
#include "files/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype writeChunkSize = 1 << 20;

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

qint64 fileLength(const QString& path)
{
    struct stat info {};
    if (::stat(encodeBytes(path).constData(), &info) != 0)
        return -1;
    return info.st_size;
}

bool TextReader::open(const QString& path)
{
    // Opened by its exact bytes, so that a path that is not valid UTF-8 works
    // too, and without waiting, so that a named pipe cannot hang the program.
    const int descriptor = ::open(encodeBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        failure = systemErrorText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        failure = systemErrorText(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    failure = file.errorString();
    return false;
}

bool TextReader::atEnd() const
{
    return !failure.isEmpty() || file.atEnd();
}

QString TextReader::readLine()
{
    errno = 0;
    const QByteArray line = file.readLine();
    if (line.isEmpty() && !file.atEnd()) {
        // A read that fails leaves the position where it was; stop there.
        failure = fileFailureReason(file);
        return {};
    }
    const QByteArrayView content =
        line.endsWith('\n') ? withoutLineEnd(line) : QByteArrayView(line);
    return decodeBytes(content);
}

std::optional<QStringList> readAllLines(const QString& path, QString* error)
{
    TextReader reader;
    QStringList lines;
    if (reader.open(path)) {
        while (!reader.atEnd())
            lines.append(reader.readLine());
    }
    if (!reader.errorString().isEmpty()) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    return lines;
}

bool TextWriter::open(const QString& path)
{
    // The atomic writer names files through Qt, which cannot name bytes that are
    // not valid UTF-8; such a path would write to another file.
    if (QFile::encodeName(path) != encodeBytes(path)) {
        failure =
            QStringLiteral("The path holds characters that cannot be written to a file name.");
        return false;
    }
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly))
        return true;
    failure = file.errorString();
    return false;
}

void TextWriter::writeLine(QStringView text)
{
    buffer.append(encodeBytes(text));
    buffer.append("\r\n");
    if (buffer.size() >= writeChunkSize)
        flushBuffer();
}

bool TextWriter::flushBuffer()
{
    if (!failure.isEmpty())
        return false;
    errno = 0;
    if (!buffer.isEmpty() && file.write(buffer) != buffer.size())
        failure = fileFailureReason(file);
    buffer.clear();
    return failure.isEmpty();
}

bool TextWriter::commit()
{
    // QSaveFile::commit() can report success although its last buffered write
    // failed, which would put a truncated file in place of the earlier one, so
    // the final flush is checked here first.
    if (flushBuffer()) {
        errno = 0;
        if (!file.flush())
            failure = fileFailureReason(file);
    }
    if (!failure.isEmpty()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        failure = file.errorString();
        return false;
    }
    return true;
}

QString TextWriter::errorString() const
{
    return failure;
}

bool writeAllLines(const QString& path, const QStringList& lines, QString* error)
{
    TextWriter writer;
    bool written = writer.open(path);
    if (written) {
        for (const QString& line : lines)
            writer.writeLine(line);
        written = writer.commit();
    }
    if (!written && error)
        *error = writer.errorString();
    return written;
}
