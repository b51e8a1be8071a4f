#include "files/name_codec.h"
#include "files/textfile.h"
#include "fuzz/property_checks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The reader's buffer size: a line end split across two reads is the case most
// easily got wrong, and fuzz inputs are far shorter than one read.
constexpr qsizetype readSize = 1 << 16;

// One file in memory, rewritten for every input and named by path as the
// reader wants: no disk, and nothing left behind.
class MemoryFile {
public:
    MemoryFile()
        : descriptor(::memfd_create("zembrik-line-reader", MFD_CLOEXEC))
    {}

    QString path() const { return QString("/proc/self/fd/%1").arg(descriptor); }

    QString write(QByteArrayView content) const
    {
        if (descriptor < 0 || ::ftruncate(descriptor, 0) != 0)
            return QString("cannot make the file: %1").arg(std::strerror(errno));
        for (qsizetype done = 0; done < content.size();) {
            const ssize_t count =
                ::pwrite(descriptor, content.data() + done, content.size() - done, done);
            if (count <= 0)
                return QString("cannot write the file: %1").arg(std::strerror(errno));
            done += count;
        }
        return {};
    }

private:
    int descriptor;
};

QString describe(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toPercentEncoding(" "));
}

// The lines joined with the line ends the content has must give the content
// back: each line is followed by CR LF or LF, the last one maybe by nothing;
// a line followed by LF alone does not end in CR (CR LF would end it), and only
// a non-empty last line may lack an end.
QString checkJoin(QByteArrayView content, const LineList& lines)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines.at(i);
        if (line.contains('\n'))
            return QString("line %1 holds LF: %2").arg(i).arg(describe(line));
        if (!content.sliced(at).startsWith(line))
            return QString("line %1 is not the content at byte %2: %3")
                .arg(i)
                .arg(at)
                .arg(describe(line));
        at += line.size();
        const QByteArrayView rest = content.sliced(at);
        if (rest.startsWith("\r\n")) {
            at += 2;
        } else if (rest.startsWith('\n')) {
            if (line.endsWith('\r'))
                return QString("line %1 kept the CR of its CR LF").arg(i);
            at += 1;
        } else if (!rest.isEmpty()) {
            return QString("line %1 ends at byte %2 without a line end").arg(i).arg(at);
        } else if (line.isEmpty()) {
            return QString("an empty line %1 follows the last line end").arg(i);
        }
    }
    if (at != content.size())
        return QString("the lines end at byte %1 of %2").arg(at).arg(content.size());
    return {};
}

// The lines read as text, whole and one by one, are the lines read as bytes,
// decoded.
QString checkText(const MemoryFile& file, const LineList& lines)
{
    const FileResult<QStringList> texts = readAllLines(file.path());
    if (!texts.ok())
        return "reading a regular file as text failed";
    if (texts.value().size() != lines.size())
        return QString("readAllLines gave %1 lines, readLines %2")
            .arg(texts.value().size())
            .arg(lines.size());
    TextReader textReader;
    if (textReader.open(file.path()))
        return "TextReader cannot open the file";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (texts.value()[i] != decodeBytes(lines.at(i)))
            return QString("readAllLines and readLines differ in line %1").arg(i);
        if (textReader.readLine() != texts.value()[i])
            return QString("TextReader's text differs in line %1").arg(i);
    }
    return {};
}

// The lines as bytes and as text, read whole and one by one. Text is compared
// only where asked: decoding does not depend on where the reads end.
QString checkContent(const MemoryFile& file, QByteArrayView content, bool asText)
{
    if (QString failed = file.write(content); !failed.isEmpty())
        return failed;
    const FileResult<LineList> lines = readLines(file.path());
    const FileResult<QByteArray> whole = readFileContent(file.path());
    if (!lines.ok() || !whole.ok())
        return "reading a regular file failed";
    if (whole.value() != content)
        return "readFileContent differs from the content";
    if (QString failed = checkJoin(content, lines.value()); !failed.isEmpty())
        return failed;
    TextReader reader;
    if (reader.open(file.path()))
        return "TextReader cannot open the file";
    for (qsizetype i = 0; i < lines.value().size(); ++i) {
        if (reader.atEnd())
            return QString("TextReader ends before line %1").arg(i);
        if (reader.readLineBytes() != lines.value().at(i))
            return QString("TextReader differs in line %1").arg(i);
    }
    if (!reader.atEnd())
        return "TextReader reads past the last line";
    return asText ? checkText(file, lines.value()) : QString();
}

} // namespace

QString checkLineReader(QByteArrayView input)
{
    static const MemoryFile file;
    if (QString failed = checkContent(file, input, true); !failed.isEmpty())
        return failed;
    // Once more behind a long first line, so that the middle of the input falls
    // on the boundary between two reads.
    const qsizetype filler = std::max<qsizetype>(readSize - input.size() / 2, 0);
    const QByteArray shifted = QByteArray(filler, 'x') + input.toByteArray();
    if (QString failed = checkContent(file, shifted, false); !failed.isEmpty())
        return QString("behind %1 bytes: %2").arg(filler).arg(failed);
    return {};
}
