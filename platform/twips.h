#pragma once

#include <QRect>

// Window and control positions are designed in twips (1/1440 inch). At 96 dpi a
// device-independent pixel is 15 twips; Qt's high-DPI scaling does the rest.
constexpr int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

constexpr QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

class QWidget;

// Widens each label and button of a row to the width its caption needs with
// the font in use, moving the controls after it to the right as far as needed.
void fitCaptionsInRow(std::initializer_list<QWidget*> row);
