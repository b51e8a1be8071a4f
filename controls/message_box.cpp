#include "controls/message_box.h"

#include "controls/prompt_box.h"
#include "files/name_codec.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTextBoundaryFinder>

#include <vector>

QString messageBoxTitle(const QString& title)
{
    return title.isEmpty() ? "Zembrik" : displayedTitle(title);
}

namespace {

constexpr QChar ellipsis(0x2026);
constexpr QChar zeroWidthSpace(0x200B);
constexpr QChar wordJoiner(0x2060);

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

bool endsName(QChar c)
{
    return c.isSpace() || c == '/';
}

// Where a name too wide for the box may break: between two of its
// characters (grapheme clusters, so that no accent is parted from its letter).
std::vector<bool> breaksInsideWideNames(const QString& shown,
                                        const std::function<bool(QStringView)>& fits)
{
    std::vector<bool> breaks(shown.size() + 1, false);
    if (!fits)
        return breaks;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, shown);
    qsizetype start = 0;
    for (qsizetype end = 0; end <= shown.size(); ++end) {
        if (end < shown.size() && !endsName(shown[end]))
            continue;
        if (end - start > 1 && !fits(QStringView(shown).sliced(start, end - start))) {
            for (qsizetype at = start + 1; at < end; ++at) {
                characters.setPosition(at);
                breaks[at] = characters.isAtBoundary();
            }
        }
        start = end + 1;
    }
    return breaks;
}

} // namespace

QString displayedPrompt(const QString& prompt, int mostLines)
{
    // In one pass, however long the prompt: lines past those shown are only counted.
    QStringList lines;
    qsizetype hidden = 0;
    qsizetype at = 0;
    do {
        const QStringView line = nextLine(prompt, at);
        if (lines.size() < mostLines)
            lines.append(middleLeftOut(line));
        else
            ++hidden;
    } while (at < prompt.size());
    if (hidden > 0)
        lines.append(hidden == 1
                         ? QCoreApplication::translate("MessageBox", "(1 more line not shown)")
                         : QCoreApplication::translate("MessageBox", "(%1 more lines not shown)")
                               .arg(hidden));
    const bool endsWithBreak = !prompt.isEmpty() && isBreak(prompt.back());
    return displayText(lines.join('\n') + (endsWithBreak && hidden == 0 ? "\n" : ""));
}

QString wrappableText(const QString& shown, const std::function<bool(QStringView name)>& fits)
{
    // Where the box's own line breaking may break: the Unicode rules, which
    // also break after hyphens and some punctuation, and not before digits.
    std::vector<bool> mayBreak(shown.size() + 1, false);
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, shown);
    for (qsizetype at = lineBreaks.toNextBoundary(); at > 0; at = lineBreaks.toNextBoundary())
        mayBreak[at] = true;
    const std::vector<bool> insideWideName = breaksInsideWideNames(shown, fits);
    QString wrappable;
    wrappable.reserve(shown.size() + shown.size() / 8);
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (at > 0 && !shown[at - 1].isSpace() && !shown[at].isSpace()) {
            // Inside a word: only after a "/" that is followed by more of the
            // path, and inside a name too wide for the box.
            const bool wanted = (shown[at - 1] == '/' && shown[at] != '/') || insideWideName[at];
            if (wanted && !mayBreak[at])
                wrappable += zeroWidthSpace;
            else if (!wanted && mayBreak[at])
                wrappable += wordJoiner;
        }
        wrappable += shown[at];
    }
    return wrappable;
}

QString displayedTitle(const QString& title)
{
    if (title.size() <= mostTitleUnits)
        return displayText(title);
    return displayText(title.left(cutBefore(title, mostTitleUnits)) + ellipsis);
}

int QtMessageBox::show(const QString& prompt, int flags, const QString& title)
{
    // Over a dialog of the program's that is open (the save dialog asks
    // before it replaces a file), which the focus then goes back to.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent && parentWindow)
        parent = parentWindow();
    PromptBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(messageBoxTitle(title));
    box.setPrompt(prompt);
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
