#include "controls/design_scale.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <optional>

namespace {

std::optional<double>& chosenPointSize()
{
    static std::optional<double> pointSize;
    return pointSize;
}

} // namespace

double designScale(double desktopPointSize)
{
    return desktopPointSize > largestUnscaledPointSize ? desktopPointSize / designPointSize : 1.0;
}

double desktopPointSize()
{
    std::optional<double>& pointSize = chosenPointSize();
    // QFontInfo gives the size in points also for a font that the desktop
    // set in pixels.
    if (!pointSize)
        pointSize = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pointSizeF();
    return *pointSize;
}

void setDesktopPointSize(double pointSize)
{
    chosenPointSize() = pointSize;
}

double currentDesignScale()
{
    return designScale(desktopPointSize());
}
