#pragma once

#include <QWidget>

// A notification that screen readers speak when something has happened that
// the screen shows without moving the focus, such as entries added to a list.
// It draws nothing and takes no room; its parent is the control it speaks for.
//
// Qt 6.4 has no announcement event, and its AT-SPI bridge passes no alert on.
// What screen readers on Debian 12 (Orca 43) do speak is a notification that
// starts showing: each announcement names the notification with the text and
// reports it as showing again. It stays in the window afterwards, holding the
// last text, as a status line would.
class Announcement : public QWidget {
    Q_OBJECT

public:
    explicit Announcement(QWidget* parent);

    void announce(const QString& text);
};
