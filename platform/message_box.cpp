#include "platform/message_box.h"

#include "files/name_codec.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>

QString messageBoxTitle(const QString& title)
{
    return title.isEmpty() ? "Zembrik" : displayedTitle(title);
}

namespace {

constexpr QChar ellipsis(0x2026);

// A cut at unit `at` would halve a character of two UTF-16 units, which would
// then show as a replacement glyph.
bool splitsCharacter(QStringView line, qsizetype at)
{
    return at > 0 && at < line.size() && line[at - 1].isHighSurrogate() &&
           line[at].isLowSurrogate();
}

qsizetype cutBefore(QStringView line, qsizetype at)
{
    return splitsCharacter(line, at) ? at - 1 : at;
}

QString shortened(const QString& line)
{
    if (line.size() <= mostPromptLineLength)
        return line;
    return line.left(cutBefore(line, mostPromptLineLength)) + ellipsis;
}

// An overlong line keeps its start and its end, where a message names what
// failed and why, and loses its middle.
QString middleLeftOut(QStringView line)
{
    if (line.size() <= mostPromptLineUnits)
        return line.toString();
    const qsizetype head = cutBefore(line, mostPromptLineUnits / 2);
    qsizetype tailStart = line.size() - (mostPromptLineUnits - 1 - mostPromptLineUnits / 2);
    tailStart += splitsCharacter(line, tailStart) ? 1 : 0;
    return line.first(head).toString() + ellipsis + line.sliced(tailStart).toString();
}

// The rows a line is shown in: each at most mostPromptLineLength units and as
// wide as fits, broken after a space in a row's second half where there is one.
QStringList rowsOf(const QString& line, const RowFits& fits)
{
    const auto fitsWhole = [&fits](QStringView row) {
        return row.size() <= mostPromptLineLength && (!fits || fits(row));
    };
    QStringList rows;
    qsizetype from = 0;
    while (from < line.size() && !fitsWhole(QStringView(line).sliced(from))) {
        // The longest start that fits, and never less than one character.
        qsizetype fitting = 1;
        qsizetype tooLong = std::min(line.size() - from, qsizetype(mostPromptLineLength) + 1);
        while (tooLong - fitting > 1) {
            const qsizetype middle = (fitting + tooLong) / 2;
            (fitsWhole(QStringView(line).sliced(from, middle)) ? fitting : tooLong) = middle;
        }
        qsizetype end = cutBefore(line, from + fitting);
        if (end == from)
            end = from + 2; // a character of two units, whole
        const qsizetype space = line.lastIndexOf(' ', end - 1);
        if (space >= from + fitting / 2)
            end = space + 1;
        rows.append(line.mid(from, end - from));
        from = end;
    }
    if (from < line.size() || rows.isEmpty())
        rows.append(line.mid(from));
    return rows;
}

bool isBreak(QChar c)
{
    return c == '\n' || c == '\r';
}

// The line that starts at `at`, which moves past it and its end: LF CR, CR LF,
// a lone LF and a lone CR each end one line.
QStringView nextLine(QStringView text, qsizetype& at)
{
    qsizetype end = at;
    while (end < text.size() && !isBreak(text[end]))
        ++end;
    const QStringView line = text.sliced(at, end - at);
    at = end;
    if (at < text.size()) {
        const QChar first = text[at++];
        if (at < text.size() && isBreak(text[at]) && text[at] != first)
            ++at;
    }
    return line;
}

} // namespace

QString displayedPrompt(const QString& prompt, const RowFits& fits)
{
    // In one pass, however long the prompt: lines past the rows that fit are
    // only counted.
    QStringList rows;
    qsizetype hidden = 0;
    qsizetype at = 0;
    do {
        const QStringView line = nextLine(prompt, at);
        if (hidden == 0) {
            const QStringList lineRows = rowsOf(middleLeftOut(line), fits);
            if (rows.size() + lineRows.size() <= mostPromptLinesShown) {
                rows += lineRows;
                continue;
            }
        }
        ++hidden;
    } while (at < prompt.size());
    if (hidden > 0)
        rows.append(
            QString("(%1 more %2 not shown)").arg(hidden).arg(hidden == 1 ? "line" : "lines"));
    const bool endsWithBreak = !prompt.isEmpty() && isBreak(prompt.back());
    return displayText(rows.join('\n') + (endsWithBreak && hidden == 0 ? "\n" : ""));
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
    // Rows no wider than the box lets its text be, less its icon and margins,
    // so that the box never cuts a row off on the right.
    const QScreen* screen = box.screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int boxWidth = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const QFontMetrics metrics = box.fontMetrics();
    box.setText(displayedPrompt(prompt, [&metrics, boxWidth](QStringView row) {
        return metrics.horizontalAdvance(row.toString()) <= boxWidth - 160;
    }));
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
