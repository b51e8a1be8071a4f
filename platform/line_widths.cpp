#include "platform/line_widths.h"

#include "files/name_codec.h"
#include "platform/lines_model.h"

#include <cmath>

LineWidths::LineWidths(const QFont& font)
    : metrics(font)
{
    for (int c = 0; c < 128; ++c)
        advances[c] = metrics.horizontalAdvance(QChar(c));
    advances['\n'] = metrics.horizontalAdvance(QChar(lineFeedSymbol));
    advances['\r'] = metrics.horizontalAdvance(QChar(carriageReturnSymbol));
}

qreal LineWidths::width(QByteArrayView line) const
{
    if (line.size() > longestShownEntry)
        return metrics.horizontalAdvance(shownEntry(line));
    qreal sum = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return metrics.horizontalAdvance(shownEntry(line));
        sum += advances[byte];
    }
    return sum;
}

int LineWidths::widest(const LineList& lines) const
{
    qreal widest = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        widest = std::max(widest, width(lines.at(i)));
    return static_cast<int>(std::ceil(widest));
}
