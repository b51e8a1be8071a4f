#include "controls/scaled_indicator_style.h"

#include <QApplication>
#include <QStyleFactory>

#include <cmath>

// The base is a style of the application's kind of its own, which the proxy
// owns: the application's style itself must outlive every proxy otherwise.
ScaledIndicatorStyle::ScaledIndicatorStyle(double scale)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    , scale(scale)
{}

int ScaledIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                      const QWidget* widget) const
{
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_IndicatorWidth && metric != PM_IndicatorHeight)
        return base;
    return static_cast<int>(std::lround(base * scale));
}
