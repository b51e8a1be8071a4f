#include "list_boxes/scroll_bar_strips.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComplex>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Qt paints a fill on the thread that asks for it while it has fewer than 96
// spans, a span for each row it crosses. Where the painter scales by n, lines
// are n device pixels thick and filled as shapes of several spans a row: a
// strip then has 64 / (n * n) device rows, which keeps a scroll bar's
// outlines under the limit at two and three times the size.
constexpr int deviceRowsPerStrip = 64;

struct Strip {
    QRect place;
    QImage image;
};

// The whole number of device pixels the painter makes of one of its own (as
// on a screen scaled by two), where a strip's pixels are then the painter's
// own, one for one: it scales alike both ways by a whole number only, moves by
// whole device pixels and blends nothing in on its own. 0 where not.
int wholeScale(const QPainter& painter)
{
    const QTransform& toDevice = painter.deviceTransform();
    const double scale = toDevice.m11();
    const bool pixelForPixel =
        toDevice.type() <= QTransform::TxScale && scale == toDevice.m22() &&
        scale == std::trunc(scale) && scale >= 1 && toDevice.dx() == std::trunc(toDevice.dx()) &&
        toDevice.dy() == std::trunc(toDevice.dy()) && painter.opacity() == 1.0 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    return pixelForPixel ? static_cast<int>(scale) : 0;
}

bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

} // namespace

// The base is a style of the application's kind of its own, which the proxy
// owns: the application's style itself must outlive every proxy otherwise.
StripScrollBarStyle::StripScrollBarStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{}

void StripScrollBarStyle::drawComplexControl(ComplexControl control,
                                             const QStyleOptionComplex* option, QPainter* painter,
                                             const QWidget* widget) const
{
    if (control != CC_ScrollBar || !paintInStrips(*option, *painter, widget))
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Says false, having painted nothing, where the strips would not give the
// same pixels: where the painter scales by a fraction or blends, or where the
// style leaves some of the bar's pixels to show what lies beneath.
bool StripScrollBarStyle::paintInStrips(const QStyleOptionComplex& option, QPainter& painter,
                                        const QWidget* widget) const
{
    const int scale = wholeScale(painter);
    if (scale == 0 || option.rect.isEmpty())
        return false;
    const int rowsPerStrip = std::max(1, deviceRowsPerStrip / (scale * scale));
    std::vector<Strip> strips;
    const QRect whole = option.rect;
    for (int top = whole.top(); top <= whole.bottom(); top += rowsPerStrip) {
        const QRect place(whole.left(), top, whole.width(),
                          std::min(rowsPerStrip, whole.bottom() + 1 - top));
        QImage image(place.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter onStrip(&image);
        onStrip.setRenderHints(painter.renderHints());
        onStrip.setFont(painter.font());
        onStrip.translate(-place.topLeft());
        // With a clip of its own the painter sets a line's pixels itself;
        // without one it hands each pixel on as a span of its own, and a long
        // line's spans go to the helper threads.
        onStrip.setClipRect(place);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &option, &onStrip, widget);
        onStrip.end();
        if (!opaque(image))
            return false;
        strips.push_back({place, std::move(image)});
    }
    for (const Strip& strip : strips)
        painter.drawImage(strip.place.topLeft(), strip.image);
    return true;
}

void paintScrollBarsInStrips(QAbstractScrollArea& view)
{
    for (QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()}) {
        auto* style = new StripScrollBarStyle;
        style->setParent(bar);
        bar->setStyle(style);
    }
}
