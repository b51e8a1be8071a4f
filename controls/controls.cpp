/*
 * Adjusts control geometry after the design's twips places have been applied. One function widens
 * captioned controls in a row and shifts the following ones right. The other trims a heading
 * caption so it stops above its box.
 */
#include "controls/controls.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

bool showsCaption(QWidget* control)
{
    // Only labels and buttons count as showing a caption; other controls keep their width but may
    // still be moved.
    return qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control);
}

} // namespace

void fitCaptionsInRow(std::initializer_list<QWidget*> row)
{
    constexpr int gap = 4;
    // Starting at 0 means the first control is never moved.
    int nextFree = 0;
    for (QWidget* control : row) {
        QRect place = control->geometry();
        // A control only ever moves right. Example: a label at x 10, width 50, widened to 70,
        // leaves nextFree at 84, so a box designed at x 60 moves to 84.
        place.moveLeft(std::max(place.left(), nextFree));
        if (showsCaption(control))
            place.setWidth(std::max(place.width(), control->sizeHint().width()));
        control->setGeometry(place);
        nextFree = place.left() + place.width() + gap;
    }
}

void endCaptionAtBox(QWidget* caption, const QWidget* box)
{
    QRect place = caption->geometry();
    // QRect::bottom() is top + height - 1, hence the -1. The caption is only shortened, never
    // lengthened.
    place.setBottom(std::min(place.bottom(), box->geometry().top() - 1));
    caption->setGeometry(place);
}
