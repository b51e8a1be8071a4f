#pragma once

#include <QProxyStyle>

// The application's style with check box indicators larger by scale, for
// check boxes in a window that a larger desktop font has made larger: a
// style draws them at a fixed size in pixels, which would stay small beside
// their captions. The style is made for one widget and given to it.
class ScaledIndicatorStyle : public QProxyStyle {
public:
    explicit ScaledIndicatorStyle(double scale);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    double scale;
};
