/*
 * Picks the fonts the windows are laid out with, each scaled by currentDesignScale(). The design
 * font is the application font at the design size. The fixed-pitch face is the first that really
 * is fixed-pitch: the desktop's fixed face, then a monospace family, then each family the font
 * database lists. Glyph coverage is tested by laying a character out, and that test chooses the
 * line-break symbols.
 */
#include "controls/fonts.h"

#include "controls/design_scale.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double fixedPitchPointSize = 9.75;

bool isFixedPitch(const QFont& font)
{
    return QFontInfo(font).fixedPitch();
}

QFont withSize(QFont font)
{
    // Example: at a scale of 1.5, the face is set to 14.625 points.
    font.setPointSizeF(fixedPitchPointSize * currentDesignScale());
    return font;
}

} // namespace

QFont designFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(designPointSize * currentDesignScale());
    return font;
}

QFont fixedPitchFont()
{
    return fixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

QFont fixedPitchFont(const QFont& desktopFixedFont)
{
    const QFont desktop = withSize(desktopFixedFont);
    if (isFixedPitch(desktop))
        return desktop;
    QFont monospace = withSize(QFont(QStringLiteral("monospace")));
    monospace.setStyleHint(QFont::Monospace);
    monospace.setFixedPitch(true);
    if (isFixedPitch(monospace))
        return monospace;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family) && isFixedPitch(withSize(QFont(family))))
            return withSize(QFont(family));
    }
    // When no family passes, the monospace request is returned anyway, whatever it resolves to.
    return monospace;
}

bool drawsCharacter(const QFont& font, QChar c)
{
    // Laid out as text is, fallback fonts included; glyph 0 is the box drawn
    // for a character that no font has.
    QTextLayout layout(QString(c), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return !runs.isEmpty() && std::all_of(runs.begin(), runs.end(), [](const QGlyphRun& run) {
        const QList<quint32> glyphs = run.glyphIndexes();
        // Each run must hold glyphs and none may be glyph 0; a character that yields no run at all
        // counts as not drawn.
        return !glyphs.isEmpty() && !glyphs.contains(0U);
    });
}

LineBreakSymbols drawableLineBreakSymbols(const QList<QFont>& fonts)
{
    const auto drawable = [&fonts](const LineBreakSymbols& symbols) {
        return std::all_of(fonts.begin(), fonts.end(), [&symbols](const QFont& font) {
            return drawsCharacter(font, symbols.lineFeed) &&
                   drawsCharacter(font, symbols.carriageReturn);
        });
    };
    const LineBreakSymbols controlPictures;
    const LineBreakSymbols arrows{QChar(0x2193), QChar(0x2190)};
    // The control pictures are kept when every font draws them, and also when the arrows fail too.
    // The arrows are chosen only when every font draws them and not the control pictures.
    return drawable(controlPictures) || !drawable(arrows) ? controlPictures : arrows;
}
