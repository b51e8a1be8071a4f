#include "directory_tree/pending_open.h"

#include "window_runtime/busy_work.h"

#include <QApplication>
#include <QKeyEvent>

#include <utility>

namespace {

bool isEnterKey(const QEvent* event)
{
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
    if (!timer.isActive())
        qApp->installEventFilter(&filter);
    timer.start();
}

void PendingOpen::openNow()
{
    timer.stop();
    qApp->removeEventFilter(&filter);
    open(directory);
}

void PendingOpen::checkInput(const QEvent* event)
{
    // Input held back while work runs is seen again once it is handed over.
    if (timer.isActive() && !busy::active() && isInputAfterOpen(event))
        openNow();
}
