#include "help/shown_text.h"

#include "files/line_list.h"
#include "files/name_codec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int carriageReturnMark = QTextFormat::UserProperty + 1;

// The tag a block carries: the document owns it and drops it with the block.
// A block split in two keeps it in its first half; one that Undo brings back
// has none.
class LineTag : public QTextBlockUserData {
public:
    explicit LineTag(BlockTag tag)
        : tag(tag)
    {}
    BlockTag tag;
};

QChar carriageReturnSymbol()
{
    return lineBreakSymbols().carriageReturn;
}

QTextCharFormat carriageReturnFormat()
{
    QTextCharFormat format;
    format.setProperty(carriageReturnMark, true);
    return format;
}

// The part of block from position from to position to, as the file holds it.
QString blockFileText(const QTextBlock& block, int from, int to)
{
    QString text;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        QString piece = fragment.text().mid(start - fragment.position(), end - start);
        if (marksCarriageReturn(fragment.charFormat()))
            piece.replace(carriageReturnSymbol(), QChar('\r'));
        text += piece;
    }
    return text;
}

} // namespace

bool marksCarriageReturn(const QTextCharFormat& format)
{
    return format.boolProperty(carriageReturnMark);
}

void insertFileText(QTextCursor& cursor, QStringView text)
{
    const QTextCharFormat plain;
    const QTextCharFormat marked = carriageReturnFormat();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype stop = text.indexOf('\r', start);
        if (stop < 0)
            stop = text.size();
        if (stop > start)
            cursor.insertText(text.sliced(start, stop - start).toString(), plain);
        qsizetype returns = 0;
        while (stop + returns < text.size() && text[stop + returns] == '\r')
            ++returns;
        if (returns > 0)
            cursor.insertText(QString(returns, carriageReturnSymbol()), marked);
        start = stop + returns;
    }
}

void fillDocument(QTextDocument& document, const LineList& lines)
{
    QString text;
    text.reserve(lines.byteSize() + lines.size());
    for (qsizetype line = 0; line < lines.size(); ++line) {
        if (line > 0)
            text += '\n';
        text += lines.text(line);
    }
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    // One edit, laid out once, rather than once for each line.
    cursor.beginEditBlock();
    insertFileText(cursor, text);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    tagBlocks(document, lineTags(lines));
}

QList<ShownBlock> shownBlocks(const QTextDocument& document)
{
    QList<ShownBlock> blocks;
    blocks.reserve(document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const auto* tag = static_cast<const LineTag*>(block.userData());
        blocks.append({tag ? tag->tag : BlockTag{},
                       blockFileText(block, block.position(), block.position() + block.length())});
    }
    return blocks;
}

void tagBlocks(QTextDocument& document, const QList<BlockTag>& tags)
{
    qsizetype i = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++i)
        block.setUserData(i < tags.size() && tags[i].line >= 0 ? new LineTag(tags[i]) : nullptr);
}

QString fileText(const QTextDocument& document, int from, int to)
{
    QString text;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from)
            text += '\n';
        text += blockFileText(block, from, to);
    }
    return text;
}

QString fileText(const QTextDocument& document)
{
    return fileText(document, 0, document.characterCount() - 1);
}
