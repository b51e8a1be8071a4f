/*
 * Draws a one-pixel outline in the palette's text colour, leaving the painter's pen and brush as
 * they were.
 */
#include "list_boxes/focus_mark.h"

#include <QPainter>
#include <QPalette>
#include <QRect>

void drawFocusMark(QPainter& painter, const QRect& place, const QPalette& colours)
{
    painter.save();
    painter.setPen(QPen(colours.color(QPalette::Text), 1));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the right and bottom lines fall inside place, not just past it.
    painter.drawRect(place.adjusted(0, 0, -1, -1));
    painter.restore();
}
