#include "window_runtime/activation_tracker.h"

#include "window_runtime/commands.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

ActivationTracker::ActivationTracker(QObject* parent)
    : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &ActivationTracker::focusWindowChanged);
}

void ActivationTracker::track(QWidget* window, std::function<void()> activate)
{
    windows.append({window, std::move(activate)});
    window->installEventFilter(this);
}

QWidget* ActivationTracker::activeWindow() const
{
    return lastActive;
}

bool ActivationTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // The Show event comes before the window is on the screen. Activated
        // once it is there, a message the activation shows stands over its
        // window instead of over nothing.
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWidget>(static_cast<QWidget*>(watched))] {
                if (window && window->isVisible())
                    enter(window);
            },
            Qt::QueuedConnection);
    }
    return false;
}

void ActivationTracker::focusWindowChanged(QWindow* focused)
{
    if (!focused)
        return; // the focus left the program, or is on its way between windows
    QWidget* window = trackedWindow(focused);
    const bool fromDialog = std::exchange(focusInDialog, window == nullptr);
    if (!window)
        return;
    // Focus that comes straight from one of the program's message boxes or
    // dialogs is the window system's choice, not the user's: the user is still
    // working in the window that was active, so the focus goes back there.
    if (fromDialog && lastActive && lastActive != window && lastActive->isVisible()) {
        lastActive->activateWindow();
        return;
    }
    enter(window);
}

QWidget* ActivationTracker::trackedWindow(QWindow* handle) const
{
    for (const Tracked& tracked : windows) {
        if (tracked.window && tracked.window->windowHandle() == handle)
            return tracked.window;
    }
    return nullptr;
}

void ActivationTracker::enter(QWidget* window)
{
    if (window == lastActive)
        return;
    for (const Tracked& tracked : windows) {
        if (tracked.window == window) {
            lastActive = window;
            commands::give(tracked.activate);
            return;
        }
    }
}

void showModeless(QWidget* window)
{
    // A minimized window comes back as it was before, and to the front.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
