/*
 * Picks the fonts the windows use: the application's face at 8.25 points for layout, and a
 * fixed-pitch face at 9.75 points found by trying candidates in turn.
 */
#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

namespace {

constexpr double fixedPitchPointSize = 9.75;

bool isFixedPitch(const QFont& font)
{
    // QFontInfo describes the font actually matched, so a family the system substitutes is judged
    // by what it really draws with.
    return QFontInfo(font).fixedPitch();
}

QFont withSize(QFont font)
{
    font.setPointSizeF(fixedPitchPointSize);
    return font;
}

} // namespace

QFont designFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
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
    // The database's per-family flag is checked again on the resolved font, since the family may
    // still resolve to another face.
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family) && isFixedPitch(withSize(QFont(family))))
            return withSize(QFont(family));
    }
    // With no fixed-pitch family anywhere, the monospace request is returned even though it failed
    // the check.
    return monospace;
}
