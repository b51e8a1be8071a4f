/*
 * Draws the program's icon with QPainter on a 32-unit grid that is scaled to each requested size,
 * and gathers one pixmap per listed size into a QIcon. Each size is drawn separately rather than
 * scaled from another picture.
 */
#include "controls/app_icon.h"

#include <QPainter>

namespace {

// Size of the design grid in units; every coordinate below is in these units.
constexpr double gridSize = 32;

void drawOutlinedRect(QPainter& painter, const QRectF& rect, const QColor& fill,
                      const QColor& outline)
{
    // Flat caps and miter joins keep the outline's corners square. A 1-unit pen on .5 coordinates
    // covers whole pixels at size 32.
    QPen pen(outline, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawRect(rect);
}

} // namespace

const QList<int>& appIconSizes()
{
    // Built once on first call and returned by reference, so every caller walks the same list.
    static const QList<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QPixmap appIconPicture(int size)
{
    QPixmap picture(size, size);
    // A new QPixmap's contents are undefined, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // At size 16 the scale is 0.5, so the 18-unit folder body spans 9 pixels.
    painter.scale(size / gridSize, size / gridSize);
    const QColor folder(240, 200, 64);
    const QColor folderEdge(128, 96, 0);
    drawOutlinedRect(painter, {2.5, 8.5, 18, 16}, folder, folderEdge);     // folder body
    drawOutlinedRect(painter, {2.5, 5.5, 8, 3}, folder, folderEdge);       // folder tab
    drawOutlinedRect(painter, {15.5, 12.5, 15, 18}, Qt::white, Qt::black); // list sheet
    painter.setPen(QPen(QColor(0, 0, 160), 1.0, Qt::SolidLine, Qt::FlatCap));
    // Four lines, at y = 16.5, 19.5, 22.5 and 25.5.
    for (int line = 0; line < 4; ++line) {
        const double y = 16.5 + 3 * line;
        painter.drawLine(QLineF(18, y, 28, y)); // the list's lines
    }
    return picture;
}

QIcon appIcon()
{
    QIcon icon;
    for (const int size : appIconSizes())
        icon.addPixmap(appIconPicture(size));
    return icon;
}
