/*
 * Draws the icon at 32 by 32 pixels on a transparent background: a yellow folder with its tab, and
 * a white sheet with four blue lines overlapping the folder's right side.
 */
#include "platform/app_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon appIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(128, 96, 0));
    painter.setBrush(QColor(240, 200, 64));
    painter.drawRect(2, 8, 18, 16); // folder body
    painter.drawRect(2, 5, 8, 3);   // folder tab
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(15, 12, 15, 18); // list sheet
    painter.setPen(QColor(0, 0, 160));
    for (int y = 16; y <= 26; y += 3)
        painter.drawLine(18, y, 27, y);
    return QIcon(picture);
}
