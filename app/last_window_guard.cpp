/*
 * Watches the close events of the windows it is given. A close that would leave none of them
 * visible goes through only when mayEnd answers true.
 */
#include "app/last_window_guard.h"

#include <QEvent>
#include <QWidget>

LastWindowGuard::LastWindowGuard(const QList<QWidget*>& windows, std::function<bool()> mayEnd)
    : mayEnd(std::move(mayEnd))
{
    for (QWidget* window : windows) {
        this->windows.append(window);
        window->installEventFilter(this);
    }
}

bool LastWindowGuard::othersVisible(QObject* closing) const
{
    for (const QPointer<QWidget>& window : windows) {
        if (window && window != closing && window->isVisible())
            return true;
    }
    return false;
}

bool LastWindowGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || othersVisible(watched))
        return false;
    if (mayEnd())
        return false;
    // An ignored close that is filtered out leaves the window open.
    event->ignore();
    return true;
}
