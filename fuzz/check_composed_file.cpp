#include "files/line_list.h"
#include "files/name_codec.h"
#include "fuzz/property_checks.h"
#include "help/edited_text.h"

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

// A text cut where the editor's document ends a block.
QStringList partsOf(const QString& text)
{
    QStringList parts{QString()};
    for (const QChar c : text) {
        if (endsShownPart(c))
            parts.append(QString());
        else
            parts.last() += c;
    }
    return parts;
}

// The blocks that show the lines, tagged as the editor tags them.
QList<ShownBlock> blocksOf(const LineList& lines)
{
    QList<ShownBlock> blocks;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const QStringList parts = partsOf(lines.text(line));
        for (qsizetype part = 0; part < parts.size(); ++part)
            blocks.append({{line, part}, parts[part]});
    }
    return blocks;
}

// Edits made to the blocks, one byte each: its low two bits choose to move on,
// delete a block, insert an untagged copy of a held block's text (as a paste
// does), or change a block's text.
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
        case 2:
            blocks.insert(at++, {{}, held.isEmpty() ? QString() : held[choice % held.size()].text});
            break;
        default:
            if (at < blocks.size())
                blocks[at++].text += QChar(u'~');
            break;
        }
    }
    return blocks;
}

// The text the file shows: its lines, each cut into the blocks it shows as.
QStringList shownTexts(const QByteArray& content)
{
    QStringList texts;
    for (qsizetype at = 0; at < content.size();) {
        const qsizetype end = content.indexOf("\r\n", at);
        texts += partsOf(decodeBytes(QByteArrayView(content).sliced(at, end - at)));
        at = end + 2;
    }
    return texts;
}

QString checkEdited(const LineList& held, const QList<ShownBlock>& blocks)
{
    const ComposedFile composed = composeFile(held, blocks);
    QStringList texts;
    for (const ShownBlock& block : blocks)
        texts.append(block.text);
    if (texts != QStringList{QString()} && shownTexts(composed.content) != texts)
        return "the file does not show the text the editor holds";
    if (composed.tags.size() != blocks.size())
        return "not every block is tagged anew";
    // A held line whose blocks all stand together, unchanged, keeps its bytes.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const BlockTag& tag = blocks[i].tag;
        if (tag.line < 0 || tag.part != 0)
            continue;
        const QStringList parts = partsOf(held.text(tag.line));
        bool kept = i + parts.size() <= blocks.size();
        for (qsizetype part = 0; kept && part < parts.size(); ++part) {
            const ShownBlock& block = blocks[i + part];
            kept =
                block.tag.line == tag.line && block.tag.part == part && block.text == parts[part];
        }
        if (kept && composed.lines.at(composed.tags[i].line) != held.at(tag.line))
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
    if (composeFile(held, heldBlocks).content != (showsNothing ? QByteArray() : heldContent))
        return "unedited, the composed file is not the held lines' bytes";
    if (unchanged.lines != held)
        return "unchanged, the lines are not the held lines";

    if (QString failed = checkEdited(held, editedBlocks(heldBlocks, heldBlocks, edits));
        !failed.isEmpty())
        return "edited: " + failed;
    return {};
}
