#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Waiting for the file system without a frozen window. The work runs on a
// thread of its own while the program's windows keep repainting; once it has
// taken longer than 0.1 s the mouse pointer shows that the program is busy.
// Clicks and keys that arrive meanwhile are kept, and handled afterwards in
// the order they came (see input_queue.h).
//
// Every wait can be left: Esc, or closing one of the program's windows, ends
// it at once. The work then goes on unobserved on its thread (a call blocked
// in the kernel cannot be stopped) and what it returns is dropped, so the work
// must own what it uses: copies or shared snapshots, never a widget's data.
namespace busy {

enum class Ending { Answered, Escape, Closing };

// What may end a wait before the work answers. A save is left only by Esc:
// closing a window waits until the save is done, so ending the program never
// cuts a save short that the user did not give up.
enum class Leaving { EscapeOrClosing, EscapeOnly };

// Runs work and waits for it; onProgress runs on the window's thread about
// every 0.05 s while the work lasts.
Ending wait(std::function<void()> work, const std::function<void()>& onProgress = {},
            Leaving leaving = Leaving::EscapeOrClosing);

// Waits, in the same way, until isDone answers true: for work that hands over
// what it finds as it goes (see off_thread.h).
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

// True while a wait is under way.
bool active();

// Runs action at once, or when the wait under way is over: after the input
// and actions kept before it, each on its own turn of the event loop.
void whenIdle(std::function<void()> action);

// What the user is told when a wait was left with Esc: what did not answer,
// for example "The folder", and its path.
QString notAnsweredMessage(const QString& what, const QString& path);
// The same for a save: what was being saved, for example "The help text".
QString unfinishedSaveMessage(const QString& what, const QString& path);

} // namespace busy
