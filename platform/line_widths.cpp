/*
 * Measures lines from a per-character advance table built once per font, and uses the font's own
 * measuring for the cases the table cannot answer.
 */
#include "platform/line_widths.h"

#include "files/name_codec.h"
#include "platform/lines_model.h"

#include <cmath>

LineWidths::LineWidths(const QFont& font)
    : metrics(font)
{
    // Each advance is stored in 1/64 pixel: an advance of 7.3 px becomes qRound(467.2) = 467.
    for (int c = 0; c < 128; ++c)
        advances[c] = qRound(metrics.horizontalAdvance(QChar(c)) * unitsPerPixel);
    const LineBreakSymbols symbols = lineBreakSymbols();
    // Line feeds and carriage returns are measured as the symbols rows show in their place.
    advances['\n'] = qRound(metrics.horizontalAdvance(symbols.lineFeed) * unitsPerPixel);
    advances['\r'] = qRound(metrics.horizontalAdvance(symbols.carriageReturn) * unitsPerPixel);
}

qreal LineWidths::width(QByteArrayView line) const
{
    if (line.size() > longestShownEntry)
        return metrics.horizontalAdvance(shownEntry(line));
    qint64 sum = 0;
    unsigned char seen = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        seen |= byte;
        // The mask keeps the index inside the table; any high byte is caught afterwards through
        // seen, and the whole line is then measured by the font instead.
        sum += advances[byte & 0x7f];
    }
    if (seen >= 0x80)
        return metrics.horizontalAdvance(shownEntry(line));
    return static_cast<qreal>(sum) / unitsPerPixel;
}

int LineWidths::widest(const LineList& lines) const
{
    qreal widest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        widest = std::max(widest, width(lines.at(i)));
    // With 934 units summed, the width is 14.59 px, and widest returns 15; an empty list gives 0.
    return static_cast<int>(std::ceil(widest));
}
