#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>

QFont designFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    return font;
}

QFont fixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    return font;
}
