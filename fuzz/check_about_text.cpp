#include "about/about_content.h"
#include "controls/message_box.h"
#include "files/line_list.h"
#include "files/name_codec.h"
#include "fuzz/property_checks.h"

#include <QStringList>

#include <algorithm>

namespace {

// The lines of the input as the reader gives them: CR LF or LF ends a line.
QStringList linesOf(QByteArrayView input)
{
    QStringList lines;
    for (qsizetype at = 0; at < input.size();) {
        qsizetype end = input.indexOf('\n', at);
        const qsizetype next = end < 0 ? input.size() : end + 1;
        if (end < 0)
            end = input.size();
        else if (end > at && input[end - 1] == '\r')
            --end;
        lines.append(decodeBytes(input.sliced(at, end - at)));
        at = next;
    }
    return lines;
}

bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// A title as a message box shows it: whole, or cut short with an ellipsis
// after at least all but one of the units that fit (a cut never halves a
// character).
QString checkShownTitle(const QString& shown, const QString& title)
{
    const QString whole = displayText(title);
    if (title.size() <= mostTitleUnits)
        return shown == whole ? QString() : QString("a short title is not shown whole");
    const QChar ellipsis(0x2026);
    if (!shown.endsWith(ellipsis))
        return "a long title is cut without an ellipsis";
    const QString kept = shown.chopped(1);
    if (kept.size() > mostTitleUnits || kept.size() < mostTitleUnits - 1)
        return QString("a long title is cut to %1 units").arg(kept.size());
    if (!whole.startsWith(kept))
        return "a long title's shown part is not its start";
    return {};
}

// The displayed prompt, whatever the text: no CR, at most the lines that are
// shown and one that tells how many more there are, none longer than a line
// may be. The box wraps them; no row break is added.
QString checkPromptBounds(const QString& shown)
{
    if (shown.contains('\r'))
        return "the displayed prompt holds CR";
    if (hasLoneSurrogate(shown))
        return "the displayed prompt holds a lone surrogate";
    QStringList lines = shown.split('\n');
    if (shown.endsWith('\n'))
        lines.removeLast();
    if (lines.size() > mostPromptLinesShown + 1)
        return QString("the displayed prompt has %1 lines").arg(lines.size());
    if (lines.size() == mostPromptLinesShown + 1 && !lines.last().endsWith("not shown)"))
        return "a displayed prompt of too many lines does not say how many are hidden";
    for (const QString& line : lines) {
        if (line.size() > mostPromptLineUnits)
            return QString("a displayed line is %1 units long").arg(line.size());
    }
    return {};
}

bool splitsCharacter(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() &&
           text[at].isLowSurrogate();
}

// A line as it is shown: whole, or its first and last units around an
// ellipsis, never cutting a character of two units.
QString shownLine(const QString& line)
{
    QString whole = displayText(line);
    if (line.size() <= mostPromptLineUnits)
        return whole;
    qsizetype head = mostPromptLineUnits / 2;
    head -= splitsCharacter(line, head) ? 1 : 0;
    qsizetype tail = line.size() - (mostPromptLineUnits - 1 - mostPromptLineUnits / 2);
    tail += splitsCharacter(line, tail) ? 1 : 0;
    return whole.left(head) + QChar(0x2026) + whole.mid(tail);
}

// Where no version line holds a CR, the shown lines are the text's lines in
// order, as many as are shown, then how many more there are.
QString checkPromptLines(const QString& shown, const QStringList& textLines)
{
    if (textLines.isEmpty())
        return shown.isEmpty() ? QString() : QString("an empty text is shown as something");
    QStringList lines = shown.split('\n');
    lines.removeLast(); // the break after the last line, or the count of hidden ones
    const qsizetype linesShown = std::min(textLines.size(), qsizetype(mostPromptLinesShown));
    if (lines.size() != linesShown)
        return QString("%1 lines are shown, not %2").arg(lines.size()).arg(linesShown);
    for (qsizetype i = 0; i < linesShown; ++i) {
        if (lines[i] != shownLine(textLines[i]))
            return QString("displayed line %1 is not its text").arg(i);
    }
    const qsizetype hidden = textLines.size() - linesShown;
    const QString count =
        QString("(%1 more %2 not shown)").arg(hidden).arg(hidden == 1 ? "line" : "lines");
    if (hidden > 0 && !shown.endsWith('\n' + count))
        return "the displayed prompt does not say how many lines are hidden";
    return {};
}

QString checkPrompt(const QString& text, const QStringList& textLines)
{
    const QString shown = displayedPrompt(text);
    if (QString failed = checkPromptBounds(shown); !failed.isEmpty())
        return failed;
    if (std::none_of(textLines.cbegin(), textLines.cend(),
                     [](const QString& line) { return line.contains('\r'); }))
        return checkPromptLines(shown, textLines);
    // Short text of few breaks is shown with nothing left out.
    const qsizetype breaks = text.count('\r') + text.count('\n');
    if (text.size() <= mostPromptLineUnits && breaks < mostPromptLinesShown) {
        QString bare = text;
        bare.remove('\r').remove('\n');
        if (QString(shown).remove('\n') != displayText(bare))
            return "a short prompt is not shown whole";
    }
    return {};
}

} // namespace

QString checkAboutText(QByteArrayView input)
{
    const QStringList lines = linesOf(input);
    const AboutContent content = aboutContent(LineList::fromStrings(lines));
    // Each line is added once for every version key it holds, in file order;
    // the title is the last line that holds "Title".
    QString text;
    QStringList textLines;
    QString title;
    for (const QString& fileLine : lines) {
        // A CR inside a line shows as its symbol.
        const QString line = QString(fileLine).replace('\r', lineBreakSymbols().carriageReturn);
        for (const char* key : aboutVersionKeys) {
            if (line.contains(QLatin1String(key)))
                text += line + "\n\r", textLines.append(line);
        }
        if (line.contains("Title"))
            title = "This Software " + line;
    }
    if (content.text != text)
        return "the About text is not the version lines, each followed by LF CR";
    if (content.title != title)
        return "the About title is not the last title line";
    if (QString failed = checkPrompt(content.text, textLines); !failed.isEmpty())
        return "prompt: " + failed;
    const QString shownTitle = displayedTitle(content.title);
    if (hasLoneSurrogate(shownTitle))
        return "the displayed title holds a lone surrogate";
    if (QString failed = checkShownTitle(shownTitle, content.title); !failed.isEmpty())
        return "title: " + failed;
    return {};
}
