#include "window_runtime/commands.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <vector>

namespace commands {

namespace {

struct Wait {
    std::function<void(Interruption)> onInterrupt;
    bool closingInterrupts = true;
};

bool isEscape(const QEvent* event)
{
    const auto type = event->type();
    return (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
            type == QEvent::ShortcutOverride) &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// The program's window that a close is for. Dialogs and message boxes are
// left alone: they are closed by the command that shows them (since Qt 6.3
// accepting one closes it too).
QWidget* closedWindow(QObject* receiver)
{
    if (!receiver->isWindowType())
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() == receiver)
            return window->windowType() == Qt::Window && !qobject_cast<QDialog*>(window) ? window
                                                                                         : nullptr;
    }
    return nullptr;
}

class Commands : public QObject {
public:
    std::deque<std::function<void()>> given; // in their turn
    std::vector<Wait> waits;                 // innermost last
    bool running = false;
    bool closing = false; // a close command closes its window
    int closesGiven = 0;  // close commands given that have not run yet

    bool idle() const { return !running && waits.empty(); }
    bool underWay() const { return !idle() || !given.empty(); }

    void lookAtInput()
    {
        // Filters installed last see events first: this one comes before the
        // editor's Esc and the tree's held Enter.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->removeEventFilter(this);
            application->installEventFilter(this);
        }
    }

    void runNextLater()
    {
        if (idle() && !given.empty())
            QMetaObject::invokeMethod(
                this, [this] { runNext(); }, Qt::QueuedConnection);
        if (!underWay() && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    // While a close waits its turn, no wait that closing may end holds it up:
    // one that a command before the close begins ends at once, as the one
    // under way when the close was given did.
    void begin(Wait wait)
    {
        lookAtInput();
        waits.push_back(std::move(wait));
        if (closesGiven > 0)
            interrupt(Interruption::Closing);
    }

    void runNext()
    {
        if (!idle() || given.empty())
            return;
        const std::function<void()> command = std::move(given.front());
        given.pop_front();
        lookAtInput(); // a message box the command shows runs a loop of its own
        running = true;
        command();
        running = false;
        runNextLater();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void interrupt(Interruption how)
    {
        if (!waits.empty() && (how == Interruption::Escape || waits.back().closingInterrupts))
            waits.back().onInterrupt(how);
    }
    bool closeLater(QObject* receiver, QEvent* event);
};

Commands& queue()
{
    static auto* instance = new Commands; // lives as long as the program
    return *instance;
}

bool Commands::eventFilter(QObject* receiver, QEvent* event)
{
    if (isEscape(event) && !waits.empty()) {
        if (event->type() == QEvent::KeyPress && event->spontaneous())
            interrupt(Interruption::Escape);
        event->accept(); // no shortcut takes it meanwhile
        return true;
    }
    if (event->type() == QEvent::Close && !closing && underWay())
        return closeLater(receiver, event);
    return false;
}

bool Commands::closeLater(QObject* receiver, QEvent* event)
{
    QWidget* window = closedWindow(receiver);
    if (!window)
        return false;
    event->ignore();
    ++closesGiven;
    give([this, window = QPointer<QWidget>(window)] {
        --closesGiven;
        closing = true;
        if (window)
            window->close();
        closing = false;
    });
    interrupt(Interruption::Closing);
    return true;
}

} // namespace

void give(std::function<void()> command)
{
    Commands& commands = queue();
    commands.given.push_back(std::move(command));
    if (commands.idle() && commands.given.size() == 1) {
        commands.runNext();
        return;
    }
    commands.lookAtInput();
}

bool underWay()
{
    return queue().underWay();
}

void beginWait(std::function<void(Interruption)> onInterrupt, bool closingInterrupts)
{
    queue().begin({std::move(onInterrupt), closingInterrupts});
}

void endWait()
{
    Commands& commands = queue();
    commands.waits.pop_back();
    commands.runNextLater();
}

bool waiting()
{
    return !queue().waits.empty();
}

} // namespace commands
