#pragma once

#include "window_runtime/jobs.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Waiting for a job without a frozen window. The job runs on a thread of its
// own while the program's windows stay live: they repaint, and typing, check
// boxes and scrolling act at once. Once the wait has taken longer than 0.1 s
// the mouse pointer shows that the program is busy. Only commands wait
// (commands.h): what the user asks meanwhile is a command that runs after.
//
// Every wait can be left: Esc, or closing one of the program's windows, ends
// it at once. The job then goes on unobserved on its thread (a call blocked in
// the kernel cannot be stopped) and what it returns is dropped (see jobs.h).
namespace busy {

// NoThread: no thread could be made for the work, which did not run.
enum class Ending { Answered, Escape, Closing, NoThread };

// What may end a wait before the work answers. A save is left only by Esc:
// closing a window waits until the save is done, so ending the program never
// cuts a save short that the user did not give up.
enum class Leaving { EscapeOrClosing, EscapeOnly };

// Runs work as a job and waits for it; onProgress runs on the window's thread
// about every 0.05 s while the work lasts.
Ending wait(std::function<void()> work, const std::function<void()>& onProgress = {},
            Leaving leaving = Leaving::EscapeOrClosing);

// Waits, in the same way, until isDone answers true: for work that hands over
// what it finds as it goes (see jobs::stream).
Ending waitUntil(const std::function<bool()>& isDone, const std::function<void()>& onProgress = {},
                 Leaving leaving = Leaving::EscapeOrClosing);

template <typename Result> struct Waited {
    Ending ending = Ending::Answered;
    std::optional<Result> result; // there when the work answered

    bool answered() const { return ending == Ending::Answered; }
};

template <typename Result>
Waited<Result> await(std::function<Result()> work, const std::function<void()>& onProgress = {},
                     Leaving leaving = Leaving::EscapeOrClosing)
{
    auto result = std::make_shared<std::optional<Result>>();
    Waited<Result> waited;
    waited.ending =
        wait([work = std::move(work), result] { *result = work(); }, onProgress, leaving);
    if (waited.answered())
        waited.result = std::move(*result);
    return waited;
}

// The same for a read keyed by what it reads (a folder's path): a read of the
// same key still under way, also one whose wait was left, is joined instead of
// started again. onProgress is given the work's own count.
template <typename Result>
Waited<Result> awaitRead(const QString& key,
                         std::function<Result(std::atomic<qsizetype>& progress)> work,
                         const std::function<void(qsizetype)>& onProgress = {})
{
    const auto job = jobs::joinOrStart<Result>(key, std::move(work));
    Waited<Result> waited;
    if (!job->started)
        waited.ending = Ending::NoThread;
    else
        waited.ending = waitUntil([job] { return job->done.load(std::memory_order_acquire); },
                                  [&] {
                                      if (onProgress)
                                          onProgress(job->progress.load());
                                  });
    if (waited.answered())
        waited.result = job->result; // a copy: others may have joined it
    return waited;
}

// True while a wait is under way.
bool active();

// What the user is told when a wait was left with Esc: what did not answer,
// for example "The folder", and its path.
QString notAnsweredMessage(const QString& what, const QString& path);
// What the user is told when a wait ended without an answer: Esc left it
// (notAnsweredMessage), or no thread could be made for the work; "" when a
// close ended it or the work answered.
QString unansweredMessage(Ending ending, const QString& what, const QString& path);
// The same for a save: what was being saved, for example "The help text".
QString unfinishedSaveMessage(const QString& what, const QString& path);
// A save for which no thread could be made: nothing of it was written.
QString noThreadSaveMessage(const QString& what, const QString& path);

} // namespace busy
