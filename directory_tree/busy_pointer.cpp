/*
 * Shows the busy cursor only once reading outlasts a one-shot 100 ms timer.
 */
#include "directory_tree/busy_pointer.h"

#include <QAbstractScrollArea>

BusyPointer::BusyPointer(QAbstractScrollArea& view)
    : view(view)
{
    timer.setSingleShot(true);
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &view,
                     [this] { this->view.viewport()->setCursor(Qt::BusyCursor); });
}

void BusyPointer::showReading(bool reading)
{
    if (reading) {
        timer.start();
        return;
    }
    // Stopped too, so a pending timeout cannot set the cursor afterwards.
    timer.stop();
    view.viewport()->unsetCursor();
}
