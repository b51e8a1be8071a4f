#pragma once

#include "files/recovery_files.h"

#include <QObject>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Ends the program on SIGTERM, SIGHUP and SIGINT (logout, shutdown, Ctrl+C in
// a terminal) within a few seconds in every state, asking nothing: idle, with
// a dialog open, with unsaved edits, or with a read or save stuck on a mount
// that stopped answering. A second signal ends it at once.
//
// The handler only wakes a thread of this object's, which does the ending:
// it asks the window's thread for the unsaved edits (1 s at most: a window's
// thread held elsewhere cannot answer), keeps them in a new recovery file
// beside the help text (files/recovery_files.h) on a worker of their own, and
// gives saves under way until 3 s after the signal to finish. Edits that
// could not be kept in a file go to the standard error instead. Then the
// program ends with the status a shell gives a process ended by that signal
// (128 + its number). One at a time: the handlers are the process's.
class SignalEnding : public QObject {
    Q_OBJECT

public:
    using EditsSource = std::function<std::optional<EditsToKeep>()>;
    using Ending = std::function<void(int signal)>;

    // takeEdits runs on the window's thread; end ends the process (by
    // default _exit) and runs on the ending thread.
    explicit SignalEnding(EditsSource takeEdits, Ending end = {});
    ~SignalEnding() override;
    SignalEnding(const SignalEnding&) = delete;
    SignalEnding& operator=(const SignalEnding&) = delete;
    SignalEnding(SignalEnding&&) = delete;
    SignalEnding& operator=(SignalEnding&&) = delete;

private:
    void waitForSignal();
    void endAfter(int signal);
    std::optional<EditsToKeep> editsFromWindowThread();
    void answerEdits();

    EditsSource takeEdits;
    Ending end;
    std::thread ending;
    // The ending thread's question to the window's thread: written to
    // askWindow (an eventfd the window's thread listens to), and handed over
    // under questionLock (see editsFromWindowThread).
    int askWindow = -1;
    std::mutex questionLock;
    std::shared_ptr<std::promise<std::optional<EditsToKeep>>> question;
};
