#pragma once

#include "window_runtime/jobs.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

// A dialog's wait for one job, without a loop of its own: the dialog goes on
// as usual meanwhile (typing, clicks, Esc). Over the dialog the pointer shows
// that it is busy after 0.1 s; after half a second the dialog is told that
// the job does not answer, and the wait goes on. A new wait, or leave(),
// abandons the one before: its job runs on unobserved and its answer is
// dropped (see jobs.h).
class DialogWait : public QObject {
    Q_OBJECT

public:
    explicit DialogWait(QWidget* dialog);

    // answered runs on the window's thread once job is done, unless the wait
    // was left before.
    void begin(std::shared_ptr<jobs::State> job, std::function<void()> answered);
    void leave();
    bool waiting() const { return job != nullptr; }

signals:
    void notAnswering();

private:
    void look();

    QWidget* dialog;
    QTimer poll;
    QElapsedTimer clock;
    std::shared_ptr<jobs::State> job;
    std::function<void()> answered;
    bool pointerShown = false;
    bool notAnsweringSaid = false;
};
