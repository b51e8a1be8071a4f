#pragma once

#include "files/line_list.h"

#include <QFont>
#include <QFontMetricsF>

#include <array>

// How wide lines are when shown in a font, fast enough for a million lines:
// ASCII text by a table of its characters' advances, other text through the
// font's own measuring.
class LineWidths {
public:
    explicit LineWidths(const QFont& font);

    qreal width(QByteArrayView line) const;
    // The widest of lines, in pixels, rounded up.
    int widest(const LineList& lines) const;

private:
    // Advances in 1/64 of a pixel: whole numbers add up without a chain of
    // floating-point additions, which would take most of the time.
    static constexpr int unitsPerPixel = 64;

    QFontMetricsF metrics;
    std::array<qint32, 128> advances{};
};
