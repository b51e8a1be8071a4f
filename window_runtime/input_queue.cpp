/*
 * Holds back input that arrives during a wait and replays it afterwards, in arrival order.
 * beginWait opens a wait and puts the filter first in line on the application. While any wait is
 * open, the filter swallows Esc and stores clones of spontaneous key, mouse, wheel, input-method
 * and close events, plus shortcuts. Esc and a window's close notify the innermost wait. After the
 * last endWait, kept entries, including whenIdle actions, are handed over one per zero-length
 * timer turn, and the filter is removed once the queue is empty.
 */
#include "window_runtime/input_queue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <memory>
#include <vector>

namespace inputQueue {

namespace {

// Either a cloned event for receiver, or a whenIdle action with no event. If the receiver is
// destroyed meanwhile, its event is dropped.
struct Kept {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
    std::function<void()> action;
};

bool isKeptInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool isEscape(const QEvent* event)
{
    const auto type = event->type();
    return (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
            type == QEvent::ShortcutOverride) &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

bool isWindowOrWidget(const QObject* object)
{
    return object->isWindowType() || object->isWidgetType();
}

bool isWindow(const QObject* object)
{
    return object->isWindowType() ||
           (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow());
}

class Keeper : public QObject {
public:
    std::deque<Kept> kept;
    struct Wait {
        std::function<void(Interruption)> onInterrupt;
        bool closingInterrupts = true;
    };
    std::vector<Wait> waits; // innermost last
    bool handing = false;    // a kept handler runs

    // While a kept handler runs with no wait open this is false, so input that the handler's own
    // dialogs need passes straight through.
    bool keeping() const { return !waits.empty() || (!kept.empty() && !handing); }

    void keepFirst()
    {
        // Filters installed last see events first: ours must come before any
        // other (the editor's Esc, the tree's held Enter).
        QCoreApplication::instance()->removeEventFilter(this);
        QCoreApplication::instance()->installEventFilter(this);
    }

    void handOverLater()
    {
        if (!kept.empty())
            QTimer::singleShot(0, this, [this] { handOverNext(); });
    }

    void handOverNext();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // For example, three moves in a row to one widget leave only the third; a move to another
    // widget, or any entry in between, keeps both.
    void keep(QObject* receiver, const QEvent* event)
    {
        // Only the last of a run of moves matters.
        if (event->type() == QEvent::MouseMove && !kept.empty() && kept.back().event &&
            kept.back().event->type() == QEvent::MouseMove && kept.back().receiver == receiver)
            kept.pop_back();
        kept.push_back({receiver, std::unique_ptr<QEvent>(event->clone()), {}});
    }

    // Escape always reaches the innermost wait, but Closing reaches it only if that wait set
    // closingInterrupts. Outer waits are never told.
    void interrupt(Interruption how)
    {
        if (!waits.empty() && (how == Interruption::Escape || waits.back().closingInterrupts))
            waits.back().onInterrupt(how);
    }
};

Keeper& keeper()
{
    static Keeper* instance = new Keeper; // lives as long as the program
    return *instance;
}

void Keeper::handOverNext()
{
    // Returns if a wait began before the timer fired (its endWait schedules again), or if a
    // handler re-enters, so only one entry is handed over at a time.
    if (!waits.empty() || handing || kept.empty())
        return;
    Kept next = std::move(kept.front());
    kept.pop_front();
    handing = true;
    if (next.action)
        next.action();
    else if (next.receiver)
        QCoreApplication::sendEvent(next.receiver, next.event.get());
    handing = false;
    if (kept.empty())
        QCoreApplication::instance()->removeEventFilter(this);
    else
        handOverLater();
}

bool Keeper::eventFilter(QObject* receiver, QEvent* event)
{
    if (!keeping())
        return false;
    if (isEscape(event) && !waits.empty()) {
        if (event->type() == QEvent::KeyPress && event->spontaneous())
            interrupt(Interruption::Escape);
        event->accept(); // no shortcut takes it meanwhile
        return true;
    }
    // Shortcuts are kept as such: their key press never reaches a window.
    const bool shortcut = event->type() == QEvent::Shortcut;
    // Paints, timers, events Qt sends itself, and input for objects that are neither windows nor
    // widgets go on as usual.
    if (!shortcut &&
        (!event->spontaneous() || !isKeptInput(event->type()) || !isWindowOrWidget(receiver)))
        return false;
    keep(receiver, event);
    // The close stays kept and is replayed after the wait; only the interruption happens now.
    if (event->type() == QEvent::Close && isWindow(receiver))
        interrupt(Interruption::Closing);
    return true;
}

} // namespace

void beginWait(std::function<void(Interruption)> onInterrupt, bool closingInterrupts)
{
    Keeper& queue = keeper();
    if (!queue.keeping())
        queue.keepFirst();
    queue.waits.push_back({std::move(onInterrupt), closingInterrupts});
}

void endWait()
{
    Keeper& queue = keeper();
    queue.waits.pop_back();
    if (queue.waits.empty()) {
        // A handler that is still running keeps the filter installed; handOverNext removes it
        // after the last entry.
        if (queue.kept.empty() && !queue.handing)
            QCoreApplication::instance()->removeEventFilter(&queue);
        queue.handOverLater();
    }
}

bool waiting()
{
    return !keeper().waits.empty();
}

void whenIdle(std::function<void()> action)
{
    Keeper& queue = keeper();
    // Inside a running kept handler with no wait open, the action runs now, ahead of entries kept
    // after that handler's one.
    if (queue.waits.empty() && (queue.kept.empty() || queue.handing)) {
        action();
        return;
    }
    if (!queue.keeping())
        queue.keepFirst();
    queue.kept.push_back({{}, {}, std::move(action)});
}

} // namespace inputQueue
