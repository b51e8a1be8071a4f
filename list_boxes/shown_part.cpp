/*
 * Cuts a row's text, before it is drawn, to a beginning that still fills the visible width:
 * ShownPartDelegate fills in the standard option and then, for left-to-right text placed at the
 * left, asks beginningAtLeast for that beginning. beginningAtLeast guesses a length from the
 * average character width and doubles it, cutting at grapheme boundaries, until the measured width
 * reaches the goal. Text with right-to-left or directional control characters is kept whole.
 */
#include "list_boxes/shown_part.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool ordersByWholeText(char32_t character)
{
    switch (QChar::direction(character)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

bool holdsCharactersOrderedByWholeText(const QString& text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t character = text[at].unicode();
        // A surrogate pair is read as one code point, so a character beyond the first plane is
        // judged by its own direction.
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (ordersByWholeText(character))
            return true;
    }
    return false;
}

qsizetype characterBoundaryFrom(QTextBoundaryFinder& boundaries, qsizetype position)
{
    boundaries.setPosition(position);
    if (boundaries.isAtBoundary())
        return position;
    const qsizetype next = boundaries.toNextBoundary();
    // toNextBoundary gives -1 where no boundary follows; the text's end serves then.
    return next < 0 ? boundaries.string().size() : next;
}

} // namespace

QString beginningAtLeast(const QString& text, const QFontMetrics& metrics, int width)
{
    // Beyond the width, room for a character or two that shape differently
    // with their neighbours (kerning, ligatures) than on their own.
    const int wanted = width + 2 * metrics.maxWidth();
    qsizetype length = wanted / std::max(1, metrics.averageCharWidth()) + 8;
    // Width 300, maxWidth 20 and average width 7 give wanted 340 and length 340 / 7 + 8 = 56; text
    // under 112 characters is then kept whole.
    if (2 * length >= text.size() || holdsCharactersOrderedByWholeText(text))
        return text;
    // Made once: it finds the boundaries of the whole text when made.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    // Lengths 56, 112, 224 and so on, each moved up to a grapheme boundary; the first beginning
    // wide enough is returned, and a length that reaches the text's size gives the whole text.
    for (; length < text.size(); length *= 2) {
        QString beginning = text.left(characterBoundaryFrom(boundaries, length));
        if (metrics.horizontalAdvance(beginning) >= wanted)
            return beginning;
    }
    return text;
}

void ShownPartDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
    // Only text that starts at the row's left edge keeps its place cut short.
    const Qt::Alignment placed =
        QStyle::visualAlignment(option->direction, option->displayAlignment);
    if (!view || option->direction != Qt::LeftToRight || !(placed & Qt::AlignLeft))
        return;
    // From the row's left edge to the viewport's right: scrolled sideways, the rectangle's left is
    // negative, so the width grows by the pixels scrolled past.
    const int shownWidth = view->viewport()->width() - option->rect.left();
    option->text = beginningAtLeast(option->text, option->fontMetrics, shownWidth);
}
