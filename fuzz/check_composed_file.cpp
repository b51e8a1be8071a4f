#include "files/name_codec.h"
#include "fuzz/property_checks.h"
#include "help/edited_text.h"

#include <QRegularExpression>

namespace {

bool sameLine(const HeldLine& a, const HeldLine& b)
{
    return a.bytes == b.bytes && a.blocks == b.blocks;
}

// The file's lines as the editor holds them: a line's bytes, shown as its
// decoded text split at each CR and paragraph separator.
HeldLines heldLinesOf(QByteArrayView file)
{
    static const QRegularExpression blockBreak(QStringLiteral("[\r\u2029]"));
    HeldLines lines;
    for (qsizetype at = 0; at < file.size();) {
        qsizetype end = file.indexOf('\n', at);
        if (end < 0)
            end = file.size();
        const QByteArrayView bytes = file.sliced(at, end - at);
        lines.append({bytes.toByteArray(), decodeBytes(bytes).split(blockBreak)});
        at = end + 1;
    }
    return lines;
}

// Edits made to the blocks, one byte each: its low two bits choose to move on,
// delete a block, insert a copy of a held block, or change a block's text.
QStringList editedBlocks(QStringList blocks, const QStringList& heldBlocks, QByteArrayView edits)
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
            blocks.insert(at++, heldBlocks.isEmpty() ? QString()
                                                     : heldBlocks[choice % heldBlocks.size()]);
            break;
        default:
            if (at < blocks.size())
                blocks[at++] += QChar(u'~');
            break;
        }
    }
    return blocks;
}

QString checkComposed(const ComposedFile& composed, const HeldLines& held,
                      const QStringList& blocks)
{
    QStringList shown;
    QByteArray content;
    for (const HeldLine& line : composed.lines) {
        shown += line.blocks;
        content += line.bytes + "\r\n";
        const bool kept = std::any_of(held.cbegin(), held.cend(),
                                      [&](const HeldLine& h) { return sameLine(h, line); });
        const bool fromText =
            line.blocks.size() == 1 && line.bytes == encodeBytes(line.blocks.first());
        if (!kept && !fromText)
            return "a line is neither a held line nor its block's text";
    }
    if (shown != blocks)
        return "the composed lines do not show the current blocks";
    if (composed.content != content)
        return "the file is not the composed lines, each followed by CR LF";
    return {};
}

} // namespace

QString checkComposedFile(QByteArrayView input)
{
    // The input is the file, then a NUL and the edits.
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView file = split < 0 ? input : input.first(split);
    const QByteArrayView edits = split < 0 ? QByteArrayView() : input.sliced(split + 1);
    const HeldLines held = heldLinesOf(file);
    QStringList heldBlocks;
    QByteArray heldContent;
    for (const HeldLine& line : held) {
        heldBlocks += line.blocks;
        heldContent += line.bytes + "\r\n";
    }

    const ComposedFile unedited = composeFile(held, heldBlocks);
    if (unedited.content != heldContent)
        return "unedited, the file is not the held lines' bytes";
    if (unedited.lines.size() != held.size())
        return "unedited, the lines are not the held lines";
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (!sameLine(unedited.lines[i], held[i]))
            return QString("unedited, line %1 is not the held line").arg(i);
    }

    const QStringList blocks = editedBlocks(heldBlocks, heldBlocks, edits);
    if (QString failed = checkComposed(composeFile(held, blocks), held, blocks); !failed.isEmpty())
        return "edited: " + failed;
    return {};
}
