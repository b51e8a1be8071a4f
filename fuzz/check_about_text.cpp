#include "about/about_content.h"
#include "files/line_list.h"
#include "files/name_codec.h"
#include "fuzz/property_checks.h"
#include "platform/message_box.h"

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

// A line as a message box shows it: whole, or cut short with an ellipsis after
// at least all but one of the units that fit (a cut never halves a character).
QString checkShownLine(const QString& shown, const QString& line)
{
    const QString whole = displayText(line);
    if (line.size() <= mostPromptLineLength)
        return shown == whole ? QString() : QString("a short line is not shown whole");
    const QChar ellipsis(0x2026);
    if (!shown.endsWith(ellipsis))
        return "a long line is cut without an ellipsis";
    const QString kept = shown.chopped(1);
    if (kept.size() > mostPromptLineLength || kept.size() < mostPromptLineLength - 1)
        return QString("a long line is cut to %1 units").arg(kept.size());
    if (!whole.startsWith(kept))
        return "a long line's shown part is not the start of the line";
    return {};
}

// The displayed prompt, whatever the text: no CR, at most the rows that fit
// and one that tells how many more lines there are, none wider than fits.
QString checkPromptBounds(const QString& shown)
{
    if (shown.contains('\r'))
        return "the displayed prompt holds CR";
    if (hasLoneSurrogate(shown))
        return "the displayed prompt holds a lone surrogate";
    QStringList rows = shown.split('\n');
    if (shown.endsWith('\n'))
        rows.removeLast();
    if (rows.size() > mostPromptLinesShown + 1)
        return QString("the displayed prompt has %1 rows").arg(rows.size());
    if (rows.size() == mostPromptLinesShown + 1 && !rows.last().endsWith("not shown)"))
        return "a displayed prompt of too many rows does not say how many lines are hidden";
    for (const QString& row : rows) {
        if (row.size() > mostPromptLineLength)
            return QString("a displayed row is %1 units long").arg(row.size());
    }
    return {};
}

bool splitsCharacter(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() &&
           text[at].isLowSurrogate();
}

// A line as its rows show it: whole, or its first and last units around an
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

// Where no version line holds a CR, the rows are the lines in order, each
// wrapped, as many whole lines as fit, then how many more there are.
QString checkPromptLines(const QString& shown, const QStringList& textLines)
{
    if (textLines.isEmpty())
        return shown.isEmpty() ? QString() : QString("an empty text is shown as something");
    QStringList rows = shown.split('\n');
    rows.removeLast(); // the break after the last line, or the count of hidden ones
    qsizetype row = 0;
    qsizetype linesShown = 0;
    for (; linesShown < textLines.size() && row < rows.size(); ++linesShown) {
        const QString expected = shownLine(textLines[linesShown]);
        QString inRows = rows[row++];
        while (inRows.size() < expected.size() && row < rows.size())
            inRows += rows[row++];
        if (inRows != expected)
            return QString("displayed line %1 is not its text in rows").arg(linesShown);
    }
    const qsizetype hidden = textLines.size() - linesShown;
    if (hidden > 0) {
        const QString count =
            QString("(%1 more %2 not shown)").arg(hidden).arg(hidden == 1 ? "line" : "lines");
        if (!shown.endsWith('\n' + count))
            return "the displayed prompt does not say how many lines are hidden";
        if (rows.size() + displayedPrompt(textLines[linesShown]).count('\n') + 1 <=
            mostPromptLinesShown)
            return "a line that fits is not shown";
    }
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
    if (text.size() <= mostPromptLineLength && breaks < mostPromptLinesShown) {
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
    if (QString failed = checkShownLine(shownTitle, content.title); !failed.isEmpty())
        return "title: " + failed;
    return {};
}
