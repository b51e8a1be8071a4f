/*
 * Runs a tracked window's activation action each time that window becomes the active one, whether
 * it is being shown or gaining focus. The action goes through busy::whenIdle, so it waits while
 * work is under way.
 */
#include "platform/activation_tracker.h"

#include "platform/busy_work.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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
    // A window is entered on Show as well, not only on a focus change.
    if (event->type() == QEvent::Show)
        enter(static_cast<QWidget*>(watched));
    return false;
}

void ActivationTracker::focusWindowChanged(QWindow* focused)
{
    for (const Tracked& tracked : windows) {
        if (focused && tracked.window && tracked.window->windowHandle() == focused) {
            enter(tracked.window);
            return;
        }
    }
}

void ActivationTracker::enter(QWidget* window)
{
    // Stops the action from running twice when both Show and the focus change report the same
    // window.
    if (window == lastActive)
        return;
    for (const Tracked& tracked : windows) {
        if (tracked.window == window) {
            lastActive = window;
            busy::whenIdle(tracked.activate);
            return;
        }
    }
}

void showModeless(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
