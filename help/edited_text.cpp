#include "help/edited_text.h"

#include "files/name_codec.h"

namespace {

constexpr char16_t paragraphSeparator = 0x2029;
constexpr char16_t frameStart = 0xFDD0;
constexpr char16_t frameEnd = 0xFDD1;

// The text of a held line cut into the parts its blocks show, and the marks
// between them.
struct LineParts {
    QStringList parts;
    QString marks;
};

LineParts partsOf(QStringView text)
{
    LineParts line;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (endsShownPart(text[i])) {
            line.parts.append(text.sliced(start, i - start).toString());
            line.marks.append(text[i]);
            start = i + 1;
        }
    }
    line.parts.append(text.sliced(start).toString());
    return line;
}

// How many blocks from first on are tagged with each part of line, in order.
bool holdsWholeLine(const QList<ShownBlock>& blocks, qsizetype first, qsizetype line,
                    qsizetype partCount)
{
    if (first + partCount > blocks.size())
        return false;
    for (qsizetype part = 0; part < partCount; ++part) {
        const BlockTag& tag = blocks[first + part].tag;
        if (tag.line != line || tag.part != part)
            return false;
    }
    return true;
}

// The line a whole run of blocks shows: the held bytes where nothing changed,
// else the blocks' texts joined by the marks they were cut at.
QByteArray lineOfRun(const QList<ShownBlock>& blocks, qsizetype first, const LineParts& held,
                     QByteArrayView heldBytes)
{
    bool same = true;
    QString text;
    for (qsizetype part = 0; part < held.parts.size(); ++part) {
        const QString& shown = blocks[first + part].text;
        same = same && shown == held.parts[part];
        if (part > 0)
            text += held.marks[part - 1];
        text += shown;
    }
    return same ? heldBytes.toByteArray() : encodeBytes(text);
}

} // namespace

bool endsShownPart(QChar c)
{
    return c == QChar(paragraphSeparator) || c == QChar(frameStart) || c == QChar(frameEnd);
}

qsizetype shownPartCount(QStringView lineText)
{
    return 1 + std::count_if(lineText.begin(), lineText.end(), endsShownPart);
}

QList<BlockTag> lineTags(const LineList& lines)
{
    QList<BlockTag> tags;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const qsizetype parts = shownPartCount(lines.text(line));
        for (qsizetype part = 0; part < parts; ++part)
            tags.append({line, part});
    }
    return tags;
}

ComposedFile unchangedFile(const LineList& lines)
{
    ComposedFile file{{}, lines, lineTags(lines)};
    file.content.reserve(lines.byteSize() + 2 * lines.size());
    for (qsizetype line = 0; line < lines.size(); ++line) {
        file.content += lines.at(line);
        file.content += "\r\n";
    }
    return file;
}

ComposedFile composeFile(const LineList& held, const QList<ShownBlock>& blocks)
{
    ComposedFile composed;
    if (blocks.size() == 1 && blocks.first().text.isEmpty()) {
        composed.tags.append(BlockTag{});
        return composed;
    }
    for (qsizetype first = 0; first < blocks.size();) {
        const BlockTag& tag = blocks[first].tag;
        const bool startsLine = tag.line >= 0 && tag.line < held.size() && tag.part == 0;
        const LineParts parts = startsLine ? partsOf(decodeBytes(held.at(tag.line))) : LineParts{};
        const qsizetype partCount = parts.parts.size();
        const qsizetype written = composed.lines.size();
        if (startsLine && holdsWholeLine(blocks, first, tag.line, partCount)) {
            composed.lines.append(
                QByteArrayView(lineOfRun(blocks, first, parts, held.at(tag.line))));
            for (qsizetype part = 0; part < partCount; ++part)
                composed.tags.append({written, part});
            first += partCount;
        } else {
            composed.lines.append(QByteArrayView(encodeBytes(blocks[first].text)));
            composed.tags.append({written, 0});
            ++first;
        }
        composed.content += composed.lines.at(written);
        composed.content += "\r\n";
    }
    return composed;
}
