/*
 * Converts between the help text as the file holds it and the editor's QTextDocument. Going in,
 * insertFileText splits text into plain runs, runs of CRs and block-ending marks, and tags the
 * last two with user properties in their character format. Coming out, blockFileText and fileText
 * read those tags fragment by fragment. fillDocument and pasting go in through insertFileText;
 * shownBlocks, fileText and copying come out.
 */
#include "help/shown_text.h"

#include "files/line_list.h"
#include "files/name_codec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A fragment has one format, so every symbol in a marked fragment is written back as a CR.
constexpr int carriageReturnMark = QTextFormat::UserProperty + 1;
// The mark a break stands for, as its UTF-16 unit; 0 where it ends a line.
constexpr int breakMark = QTextFormat::UserProperty + 2;

QChar carriageReturnSymbol()
{
    return lineBreakSymbols().carriageReturn;
}

QTextCharFormat markFormat(int property, const QVariant& value)
{
    QTextCharFormat format;
    format.setProperty(property, value);
    return format;
}

// The mark of the break before block: the block's own format is the format of
// that break.
QChar markBefore(const QTextBlock& block)
{
    if (!block.previous().isValid())
        return {};
    // A break without breakMark, such as one made by typing, reads 0 here, a null QChar that
    // callers write as LF.
    return QChar(static_cast<char16_t>(block.charFormat().intProperty(breakMark)));
}

// The part of block from position from to position to, as the file holds it.
QString blockFileText(const QTextBlock& block, int from, int to)
{
    QString text;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Clips each fragment to the range; a fragment outside it gives start >= end and is
        // skipped.
        const int start = std::max(from, fragment.position());
        const int end = std::min(to, fragment.position() + fragment.length());
        if (start >= end)
            continue;
        QString piece = fragment.text().mid(start - fragment.position(), end - start);
        if (fragment.charFormat().boolProperty(carriageReturnMark))
            piece.replace(carriageReturnSymbol(), QChar('\r'));
        text += piece;
    }
    return text;
}

// Inserts the CRs or the mark that text starts with; gives how many it took.
qsizetype insertMarked(QTextCursor& cursor, QStringView text)
{
    // text is never empty here, because insertFileText calls this only where stop lies inside
    // text. Anything but a CR is a single mark that ends a block.
    if (text.front() != '\r') {
        const char16_t mark = text.front().unicode();
        cursor.insertText(QString(text.front()), markFormat(breakMark, int(mark)));
        return 1;
    }
    qsizetype returns = 0;
    // A run such as "\r\r\rx" becomes one insert of three symbols and returns 3, so the caller
    // resumes at x.
    while (returns < text.size() && text[returns] == '\r')
        ++returns;
    cursor.insertText(QString(returns, carriageReturnSymbol()),
                      markFormat(carriageReturnMark, true));
    return returns;
}

} // namespace

bool carriesMark(const QTextCharFormat& format)
{
    return format.boolProperty(carriageReturnMark) || format.hasProperty(breakMark);
}

void insertFileText(QTextCursor& cursor, QStringView text)
{
    const QTextCharFormat plain;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype stop = start;
        while (stop < text.size() && text[stop] != '\r' && !endsShownPart(text[stop]))
            ++stop;
        if (stop > start)
            cursor.insertText(text.sliced(start, stop - start).toString(), plain);
        // At the end of text nothing is left to mark, so start just reaches the end.
        start = stop < text.size() ? stop + insertMarked(cursor, text.sliced(stop)) : stop;
    }
}

void fillDocument(QTextDocument& document, const LineList& lines)
{
    QString text;
    // One unit per byte, plus one for each joining LF.
    text.reserve(lines.byteSize() + lines.size());
    for (qsizetype line = 0; line < lines.size(); ++line) {
        if (line > 0)
            text += '\n';
        text += lines.text(line);
    }
    // With undo off, Undo cannot bring back the previous file's text.
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    // One edit, laid out once, rather than once for each line.
    cursor.beginEditBlock();
    insertFileText(cursor, text);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
}

QList<ShownBlock> shownBlocks(const QTextDocument& document)
{
    QList<ShownBlock> blocks;
    blocks.reserve(document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        blocks.append({markBefore(block),
                       blockFileText(block, block.position(), block.position() + block.length())});
    }
    return blocks;
}

QString fileText(const QTextDocument& document, int from, int to)
{
    QString text;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        // The break before a block belongs to the range only when the range starts before it. For
        // example, "ab\ncd" from 1 to 4 gives "b", LF, "c".
        if (block.position() > from) {
            const QChar mark = markBefore(block);
            text += mark.isNull() ? QChar('\n') : mark;
        }
        text += blockFileText(block, from, to);
    }
    return text;
}

QString fileText(const QTextDocument& document)
{
    // characterCount includes the document's closing paragraph separator, which is not part of the
    // text.
    return fileText(document, 0, document.characterCount() - 1);
}
