#pragma once

#include <QTimer>

class QAbstractScrollArea;

// The busy pointer over a view while a directory the user opened is being
// read, shown once the reading has taken 100 ms.
class BusyPointer {
public:
    explicit BusyPointer(QAbstractScrollArea& view);

    void showReading(bool reading);

private:
    QAbstractScrollArea& view;
    QTimer timer;
};
