#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
class ZembrikHelpEdit;

// Ends the program on SIGTERM, SIGHUP and SIGINT, which logout and shutdown
// send, without losing the help editor's unsaved edits: they are written to
// the recovery file beside the help text, and the program ends as it does
// when its last window closes, without a question. The signal handler only
// writes the signal to a pipe; the window's thread reads it, and acts once
// work under way (a save among it) is done. One at a time: the handlers are
// the process's.
class SignalEnding : public QObject {
    Q_OBJECT

public:
    // end: how the program ends; by default the application quits.
    explicit SignalEnding(ZembrikHelpEdit& editor, std::function<void()> end = {});
    ~SignalEnding() override;
    SignalEnding(const SignalEnding&) = delete;
    SignalEnding& operator=(const SignalEnding&) = delete;

private:
    void readSignal();
    void endKeepingEdits();

    ZembrikHelpEdit& editor;
    std::function<void()> end;
    QSocketNotifier* notifier = nullptr;
    bool ending = false;
};
