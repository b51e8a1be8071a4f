#include "platform/message_box.h"

#include "files/name_codec.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>

QString messageBoxTitle(const QString& title)
{
    return title.isEmpty() ? "Zembrik" : displayedTitle(title);
}

namespace {

QString shortened(const QString& line)
{
    if (line.size() <= mostPromptLineLength)
        return line;
    // A character of two UTF-16 units is kept or cut whole: half of it would
    // show as a replacement glyph.
    qsizetype kept = mostPromptLineLength;
    if (line[kept - 1].isHighSurrogate() && line[kept].isLowSurrogate())
        --kept;
    return line.left(kept) + QChar(0x2026);
}

} // namespace

QString displayedPrompt(const QString& prompt)
{
    QString shown = prompt;
    shown.replace("\n\r", "\n").replace("\r\n", "\n").replace('\r', '\n');
    const bool endsWithBreak = shown.endsWith('\n');
    if (endsWithBreak)
        shown.chop(1);
    QStringList lines = shown.split('\n');
    const qsizetype hidden = lines.size() - mostPromptLinesShown;
    if (hidden > 0) {
        lines.resize(mostPromptLinesShown);
        lines.append(
            QString("(%1 more %2 not shown)").arg(hidden).arg(hidden == 1 ? "line" : "lines"));
    }
    for (QString& line : lines)
        line = shortened(line);
    return displayText(lines.join('\n') + (endsWithBreak && hidden <= 0 ? "\n" : ""));
}

QString displayedTitle(const QString& title)
{
    return displayText(shortened(title));
}

int QtMessageBox::show(const QString& prompt, int flags, const QString& title)
{
    QWidget* parent = parentWindow ? parentWindow() : nullptr;
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(messageBoxTitle(title));
    box.setText(displayedPrompt(prompt));
    box.setTextFormat(Qt::PlainText);
    // Once the box has closed, the focus goes back to the window it was shown
    // over: without a window manager nothing else gives it back.
    const auto focusBack = qScopeGuard([&box] {
        if (box.parentWidget() && box.parentWidget()->isVisible())
            box.parentWidget()->activateWindow();
    });
    if (flags & StopIcon)
        box.setIcon(QMessageBox::Critical);
    if (flags & SaveDiscardCancel) {
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Save:
            return Yes;
        case QMessageBox::Discard:
            return No;
        default:
            return Cancel;
        }
    }
    if (flags & YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(flags & SecondButtonDefault ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Yes : No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Ok;
}
