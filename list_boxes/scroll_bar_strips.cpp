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

// Qt paints a fill of fewer than 96 rows on the thread that asks for it.
constexpr int rowsPerStrip = 64;

struct Strip {
    QRect place;
    QImage image;
};

// Where a strip's pixels are the painter's own pixels, one for one: the
// painter moves by whole pixels only and blends nothing in on its own.
bool paintsPixelForPixel(const QPainter& painter)
{
    const QTransform& toDevice = painter.deviceTransform();
    return toDevice.type() <= QTransform::TxTranslate &&
           toDevice.dx() == std::trunc(toDevice.dx()) &&
           toDevice.dy() == std::trunc(toDevice.dy()) && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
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
// same pixels: where the painter scales or blends, or where the style leaves
// some of the bar's pixels to show what lies beneath.
bool StripScrollBarStyle::paintInStrips(const QStyleOptionComplex& option, QPainter& painter,
                                        const QWidget* widget) const
{
    if (!paintsPixelForPixel(painter) || option.rect.isEmpty())
        return false;
    std::vector<Strip> strips;
    const QRect whole = option.rect;
    for (int top = whole.top(); top <= whole.bottom(); top += rowsPerStrip) {
        const QRect place(whole.left(), top, whole.width(),
                          std::min(rowsPerStrip, whole.bottom() + 1 - top));
        QImage image(place.size(), QImage::Format_ARGB32_Premultiplied);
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
