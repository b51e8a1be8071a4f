/*
 * Waits for one job by looking at it every 20 ms on the dialog's thread, not in a nested loop.
 * begin() first leaves any earlier wait, then starts the clock and the timer and looks once. Each
 * look either hands over the answer or, as time passes, shows the busy pointer and emits
 * notAnswering, each only once per wait.
 */
#include "controls/dialog_wait.h"

#include <QWidget>

namespace {

constexpr int lookEveryMs = 20;
constexpr int busyPointerAfterMs = 100;
constexpr int answerWithinMs = 500;

} // namespace

DialogWait::DialogWait(QWidget* dialog)
    : QObject(dialog)
    , dialog(dialog)
{
    poll.setInterval(lookEveryMs);
    connect(&poll, &QTimer::timeout, this, &DialogWait::look);
}

void DialogWait::begin(std::shared_ptr<jobs::State> awaited, std::function<void()> onAnswer)
{
    leave();
    job = std::move(awaited);
    answered = std::move(onAnswer);
    clock.start();
    poll.start();
    look(); // a job that is done already (a folder read a moment ago) answers at once
}

void DialogWait::leave()
{
    poll.stop();
    job.reset();
    answered = nullptr;
    if (pointerShown)
        dialog->unsetCursor();
    pointerShown = false;
    notAnsweringSaid = false;
}

void DialogWait::look()
{
    if (!job)
        return;
    // An acquire load, so what the job wrote before it was marked done is seen here.
    if (job->done.load(std::memory_order_acquire)) {
        // Taken out before leave(), which clears answered. onAnswer may begin a new wait, and
        // leaving after it would abandon that new wait.
        const std::function<void()> onAnswer = std::move(answered);
        leave();
        onAnswer();
        return;
    }
    if (!pointerShown && clock.elapsed() >= busyPointerAfterMs) {
        dialog->setCursor(Qt::BusyCursor);
        pointerShown = true;
    }
    if (!notAnsweringSaid && clock.elapsed() >= answerWithinMs) {
        notAnsweringSaid = true;
        emit notAnswering();
    }
}
