#pragma once

#include "controls/design_scale.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <cmath>
#include <utility>

// Window and control positions are designed in twips (1/1440 inch). At 96 dpi a
// device-independent pixel is 15 twips; Qt's high-DPI scaling does the rest. A
// desktop font larger than the design's makes every place larger by scale.
inline int twipsToPixels(int twips, double scale)
{
    return static_cast<int>(std::lround(twips * scale / 15.0));
}

// At the scale that the desktop's general font asks for (see design_scale.h).
inline int twipsToPixels(int twips)
{
    return twipsToPixels(twips, currentDesignScale());
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

inline QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

// A control's place as the window was designed: left, top, width and height
// in twips.
struct TwipsPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline QRect twipsRect(const TwipsPlace& place)
{
    return twipsRect(place.left, place.top, place.width, place.height);
}

// Makes a control of kind Control as a child of parent, named so that it can
// be found by its name, and placed where the window's design puts it. Further
// arguments go to its constructor before the parent: a caption, say.
template <typename Control, typename... Arguments>
Control* placeControl(QWidget* parent, const char* name, const TwipsPlace& place,
                      Arguments&&... arguments)
{
    auto* control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twipsRect(place));
    return control;
}

// Widens each label and button of a row to the width its caption needs with
// the font in use, moving the controls after it to the right as far as needed.
void fitCaptionsInRow(std::initializer_list<QWidget*> row);

// Makes a caption that heads a box end where the box begins, so that it never
// lies over the box's top border, however the design's places round.
void endCaptionAtBox(QWidget* caption, const QWidget* box);
