#include "help/help_text_edit.h"

#include "help/shown_text.h"

#include <QMimeData>
#include <QTextCursor>

HelpTextEdit::HelpTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            &HelpTextEdit::dropCarriageReturnMarkFromTyping);
}

void HelpTextEdit::dropCarriageReturnMarkFromTyping()
{
    // Text typed takes the format of the character before it, so a letter
    // typed after a CR's symbol would take its mark: typing starts plain.
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && marksCarriageReturn(cursor.charFormat()))
        setCurrentCharFormat(QTextCharFormat());
}

QMimeData* HelpTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(fileText(*document(), cursor.selectionStart(), cursor.selectionEnd()));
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
