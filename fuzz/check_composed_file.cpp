#include "files/line_list.h"
#include "files/name_codec.h"
#include "fuzz/property_checks.h"
#include "help/edited_text.h"

#include <QHash>

namespace {

// The file's lines as the editor reads them: LF ends a line (the bytes before
// it are all kept, a CR among them).
LineList heldLinesOf(QByteArrayView file)
{
    LineList lines;
    for (qsizetype at = 0; at < file.size();) {
        qsizetype end = file.indexOf('\n', at);
        if (end < 0)
            end = file.size();
        lines.append(file.sliced(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The blocks a line shows as, each with the mark before it.
QList<ShownBlock> blocksOf(const QString& line)
{
    QList<ShownBlock> blocks{{}};
    for (const QChar c : line) {
        if (endsShownPart(c))
            blocks.append({c, {}});
        else
            blocks.last().text += c;
    }
    return blocks;
}

QList<ShownBlock> blocksOf(const LineList& lines)
{
    QList<ShownBlock> blocks;
    for (qsizetype line = 0; line < lines.size(); ++line)
        blocks += blocksOf(lines.text(line));
    return blocks;
}

// Edits made to the blocks, one byte each: its low two bits choose to move on,
// delete a block, insert a copy of a held block (as a paste does, with its
// mark or without), or change a block's text.
QList<ShownBlock> editedBlocks(QList<ShownBlock> blocks, const QList<ShownBlock>& held,
                               QByteArrayView edits)
{
    qsizetype at = 0;
    for (const char edit : edits) {
        const auto byte = static_cast<unsigned char>(edit);
        const unsigned choice = byte >> 2;
        switch (byte & 3) {
        case 0:
            at = std::min(at + 1 + choice % 4, blocks.size());
            break;
        case 1:
            if (at < blocks.size())
                blocks.removeAt(at);
            break;
        case 2: {
            ShownBlock copy = held.isEmpty() ? ShownBlock{} : held[(choice >> 1) % held.size()];
            if (choice & 1)
                copy.mark = QChar();
            blocks.insert(at++, copy);
            break;
        }
        default:
            if (at < blocks.size())
                blocks[at++].text += QChar(u'~');
            break;
        }
    }
    return blocks;
}

// The blocks the file shows: its lines, each cut where the document ends a
// block.
QList<ShownBlock> shownBlocksOf(const ComposedFile& composed)
{
    QList<ShownBlock> blocks;
    for (qsizetype at = 0; at < composed.content.size();) {
        const qsizetype end = composed.content.indexOf("\r\n", at);
        blocks += blocksOf(decodeBytes(QByteArrayView(composed.content).sliced(at, end - at)));
        at = end + 2;
    }
    return blocks;
}

bool sameBlocks(const QList<ShownBlock>& one, const QList<ShownBlock>& other)
{
    // The first block starts a line, whatever it carries.
    const auto same = [](const ShownBlock& a, const ShownBlock& b, bool first) {
        return a.text == b.text && (first || a.mark == b.mark);
    };
    if (one.size() != other.size())
        return false;
    for (qsizetype i = 0; i < one.size(); ++i) {
        if (!same(one[i], other[i], i == 0))
            return false;
    }
    return true;
}

QString checkEdited(const LineList& held, const QList<ShownBlock>& blocks)
{
    const ComposedFile composed = composeFile(blocks);
    const bool showsNothing = blocks.size() == 1 && blocks.first().text.isEmpty();
    if (!showsNothing && !sameBlocks(shownBlocksOf(composed), blocks))
        return "the file does not show the text the editor holds";
    if (unchangedFile(composed.lines).content != composed.content)
        return "the lines written do not make the file";
    // A line that shows a held line's text has that line's bytes.
    QHash<QString, QByteArray> heldByText;
    for (qsizetype line = 0; line < held.size(); ++line)
        heldByText.insert(held.text(line), held.at(line).toByteArray());
    for (qsizetype line = 0; line < composed.lines.size(); ++line) {
        const auto found = heldByText.constFind(composed.lines.text(line));
        if (found != heldByText.cend() && *found != composed.lines.at(line))
            return "an untouched line lost its bytes";
    }
    return {};
}

} // namespace

QString checkComposedFile(QByteArrayView input)
{
    // The input is the file, then a NUL and the edits.
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView file = split < 0 ? input : input.first(split);
    const QByteArrayView edits = split < 0 ? QByteArrayView() : input.sliced(split + 1);
    const LineList held = heldLinesOf(file);
    const QList<ShownBlock> heldBlocks = blocksOf(held);

    const ComposedFile unchanged = unchangedFile(held);
    QByteArray heldContent;
    for (qsizetype i = 0; i < held.size(); ++i)
        heldContent += held.at(i).toByteArray() + "\r\n";
    if (unchanged.content != heldContent)
        return "unchanged, the file is not the held lines' bytes";
    // A text of one empty line shows as the empty text, which is an empty file.
    const bool showsNothing = heldBlocks.size() == 1 && heldBlocks.first().text.isEmpty();
    if (composeFile(heldBlocks).content != (showsNothing ? QByteArray() : heldContent))
        return "unedited, the composed file is not the held lines' bytes";
    if (unchanged.lines != held)
        return "unchanged, the lines are not the held lines";

    if (QString failed = checkEdited(held, editedBlocks(heldBlocks, heldBlocks, edits));
        !failed.isEmpty())
        return "edited: " + failed;
    return {};
}
