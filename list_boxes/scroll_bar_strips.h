#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

// The application's style, with scroll bars painted a strip of a few dozen
// rows at a time, each into an image of its own and then onto the window.
// Qt's raster engine hands any fill of about a hundred rows, and, unless the
// painter has a clip of its own, any line of about a hundred pixels, to its
// helper threads in parts and waits for them. While a job's threads hold every core,
// each such wait lasts until the scheduler's next tick, and the few fills and
// lines of a scroll bar made one step of the window's thread last longer than
// a frame. A strip's are small enough to be painted on the window's thread at
// once, pixel for pixel the same. (Clipping the bar to each strip in turn
// does not do: a style may set a clip of its own, which replaces that one.)
class StripScrollBarStyle : public QProxyStyle {
public:
    StripScrollBarStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    bool paintInStrips(const QStyleOptionComplex& option, QPainter& painter,
                       const QWidget* widget) const;
};

// Gives both scroll bars of view a style of this kind of their own, which they
// own.
void paintScrollBarsInStrips(QAbstractScrollArea& view);
