/*
 * Defers an open asked by Enter to a zero-interval timer, so presses queued before it run first
 * and only the last directory asked for is kept. While the timer runs, an application-wide filter
 * is installed. openNow gives at most one open command until that command runs, and checkInput
 * forces it early on other input.
 */
#include "directory_tree/pending_open.h"

#include "window_runtime/commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <utility>

namespace {

bool isEnterKey(const QEvent* event)
{
    // Only key events reach this, so the cast holds.
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool isInputAfterOpen(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return !isEnterKey(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

PendingOpen::PendingOpen(QObject& filter, std::function<void(const QString& directory)> open)
    : filter(filter)
    , open(std::move(open))
{
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &filter, [this] { openNow(); });
}

void PendingOpen::request(const QString& directory)
{
    this->directory = directory;
    // Installed once: a later request only restarts the timer.
    if (!timer.isActive())
        qApp->installEventFilter(&filter);
    timer.start();
}

void PendingOpen::openNow()
{
    timer.stop();
    qApp->removeEventFilter(&filter);
    // A second openNow while a command waits only leaves the newer directory for that command to
    // read.
    if (std::exchange(openGiven, true))
        return;
    commands::give([guard = QPointer<QObject>(&filter), this] {
        if (!guard)
            return;
        openGiven = false;
        open(directory);
    });
}

void PendingOpen::checkInput(const QEvent* event)
{
    if (timer.isActive() && isInputAfterOpen(event))
        openNow();
}
