/*
 * Reads text files line by line, decoding each line's bytes, and writes them through a writer that
 * encodes each line, ends it with CR LF and sends the buffer to the file once it reaches 1 MiB.
 * The writer keeps its first error in failure; after that, flushes write nothing and report false.
 * commit must come last: it flushes what remains and only then replaces the target, or cancels the
 * write so the earlier file stays.
 */
#include "platform/textfile.h"

#include "platform/name_codec.h"

#include <QFileInfo>

namespace {

constexpr qsizetype writeChunkSize = 1 << 20;

// "ab\r\n" and "ab\n" both become "ab"; a lone "\r" before the end is kept.
QByteArrayView withoutLineEnd(QByteArrayView line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

qint64 fileLength(const QString& path) {
    const QFileInfo info(path);
    // A missing file gives -1, so an existing empty file can still be told apart by its 0.
    return info.exists() ? info.size() : -1;
}

bool TextReader::open(const QString& path) {
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

bool TextReader::atEnd() const {
    return file.atEnd();
}

QString TextReader::readLine() {
    const QByteArray line = file.readLine();
    // Only a line ending in LF is trimmed, so a last line without one keeps any trailing CR.
    const QByteArrayView content =
        line.endsWith('\n') ? withoutLineEnd(line) : QByteArrayView(line);
    return decodeBytes(content);
}

std::optional<QStringList> readAllLines(const QString& path, QString* error) {
    TextReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    // An empty file gives an empty list, not nullopt.
    QStringList lines;
    while (!reader.atEnd())
        lines.append(reader.readLine());
    return lines;
}

bool TextWriter::open(const QString& path) {
    file.setFileName(path);
    if (file.open(QIODevice::WriteOnly))
        return true;
    failure = file.errorString();
    return false;
}

void TextWriter::writeLine(QStringView text) {
    buffer.append(encodeBytes(text));
    buffer.append("\r\n");
    // The buffer is written once it reaches 1,048,576 bytes, so each write is at least one chunk
    // except the last.
    if (buffer.size() >= writeChunkSize)
        flushBuffer();
}

bool TextWriter::flushBuffer() {
    if (!failure.isEmpty())
        return false;
    if (!buffer.isEmpty() && file.write(buffer) != buffer.size())
        failure = file.errorString();
    // The buffer is cleared even after a failed write, so failed data does not pile up in memory.
    buffer.clear();
    return failure.isEmpty();
}

bool TextWriter::commit() {
    // QSaveFile::commit() can report success although its last buffered write
    // failed, which would put a truncated file in place of the earlier one, so
    // the final flush is checked here first.
    if (!flushBuffer() || !file.flush()) {
        // A failed flush of the file itself leaves failure empty, so the file's own error is
        // taken.
        if (failure.isEmpty())
            failure = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        failure = file.errorString();
        return false;
    }
    return true;
}

QString TextWriter::errorString() const {
    return failure;
}

bool writeAllLines(const QString& path, const QStringList& lines, QString* error) {
    TextWriter writer;
    bool written = writer.open(path);
    if (written) {
        for (const QString& line : lines)
            writer.writeLine(line);
        // An empty list still commits, leaving an empty file in place of any earlier one.
        written = writer.commit();
    }
    if (!written && error)
        *error = writer.errorString();
    return written;
}
