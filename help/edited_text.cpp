/*
 * Builds the bytes the help editor writes. unchangedFile joins held lines, each followed by CR LF.
 * composeFile turns the editor's blocks back into lines, putting each block's mark back in front
 * of its text and encoding each line with encodeBytes. Both return the lines alongside the
 * content.
 */
#include "help/edited_text.h"

#include "files/name_codec.h"

namespace {

constexpr char16_t paragraphSeparator = 0x2029;
constexpr char16_t frameStart = 0xFDD0;
constexpr char16_t frameEnd = 0xFDD1;

void appendLine(ComposedFile& composed, QStringView text)
{
    // The content is built from the stored line, so content and lines always hold the same bytes.
    composed.lines.append(QByteArrayView(encodeBytes(text)));
    composed.content += composed.lines.at(composed.lines.size() - 1);
    composed.content += "\r\n";
}

} // namespace

bool endsShownPart(QChar c)
{
    return c == QChar(paragraphSeparator) || c == QChar(frameStart) || c == QChar(frameEnd);
}

ComposedFile unchangedFile(const LineList& lines)
{
    ComposedFile file{{}, lines};
    // Reserves each line's bytes plus two for its CR LF.
    file.content.reserve(lines.byteSize() + 2 * lines.size());
    for (qsizetype line = 0; line < lines.size(); ++line) {
        file.content += lines.at(line);
        file.content += "\r\n";
    }
    return file;
}

ComposedFile composeFile(const QList<ShownBlock>& blocks)
{
    ComposedFile composed;
    // A single empty block gives no lines and no bytes, not one empty line followed by CR LF.
    if (blocks.size() == 1 && blocks.first().text.isEmpty())
        return composed;
    QString line;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const ShownBlock& block = blocks[i];
        // For example, blocks {"a"}, {U+2029, "b"}, {none, "c"} give the lines "a" U+2029 "b" and
        // "c".
        if (i > 0 && block.mark.isNull()) {
            appendLine(composed, line);
            line.clear();
        }
        if (i > 0 && !block.mark.isNull())
            line += block.mark;
        line += block.text;
    }
    // An empty block list also gives an empty file.
    if (!blocks.isEmpty())
        appendLine(composed, line);
    return composed;
}
