#include "help/help_text_edit.h"

#include "help/shown_text.h"

#include <QMimeData>
#include <QTextCursor>

HelpTextEdit::HelpTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &HelpTextEdit::dropMarkFromTyping);
}

void HelpTextEdit::dropMarkFromTyping()
{
    // Text typed, and a break made by Enter, take the format of the character
    // before the cursor (in an empty block, of the break before it), so they
    // would take the mark of a CR's symbol or of a break: typing starts plain.
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && carriesMark(cursor.charFormat()))
        setCurrentCharFormat(QTextCharFormat());
}

QMimeData* HelpTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    // Lines end with CR LF, as in the file, so that a CR that ends a line
    // stays a CR when pasted.
    data->setText(fileText(*document(), cursor.selectionStart(), cursor.selectionEnd())
                      .replace('\n', QLatin1String("\r\n")));
    return data;
}

void HelpTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    insertFileText(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}
