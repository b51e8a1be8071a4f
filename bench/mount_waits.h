#pragma once

#include "bench/bench_window.h"
#include "main_window/directory_transfer.h"

#include <QModelIndex>
#include <QString>

#include <functional>
#include <optional>

class DirectoryTree;
class QDeadlineTimer;
class QTimer;
class QWidget;

// How one wait on the file system went.
struct WaitOutcome {
    double waitedSeconds = 0; // from the user's action until the wait was over
    double longestUnresponsiveSeconds = 0;
    // From Esc until a key typed right after it was handled; absent when the
    // wait was over before Esc was due, or was not left with Esc.
    std::optional<double> escapeToInputSeconds;
    bool endedInTime = true; // false: it had to be ended by ending the mount
    // Left with Esc, whether the program then named what did not answer.
    bool namedWhatDidNotAnswer = false;
};

// Esc during a wait, this long after the action that started it; or none.
using EscapeAfter = std::optional<int>;

// The real main window, started in the working directory, and the help
// viewer, driven as a user does into waits on folders and files that answer
// slowly or never. Each wait is timed with the window's repaint gaps and,
// where Esc leaves it, the time until the program takes input again.
class MountWaits {
public:
    // giveUp ends every call still waiting on the mount: it runs when a wait
    // has not ended long after it should have.
    explicit MountWaits(std::function<void()> giveUp);

    // A Space on the folder's row in the directory tree: File1 reads the
    // folder and the transfer adds it to the All Files List.
    WaitOutcome clickFolder(const QString& folder, qsizetype files, EscapeAfter escape);
    // Right on the folder's row: the tree reads its subfolders.
    WaitOutcome expandFolder(const QString& folder, EscapeAfter escape);
    // Saves the All Files List to path through the menu.
    WaitOutcome saveList(const QString& path, EscapeAfter escape);
    // A help viewer for base opens, reading base's help text.
    WaitOutcome readHelp(const QString& base, EscapeAfter escape);

private:
    // waitedFor: the folder or file that did not answer, as the program names it.
    WaitOutcome measure(QWidget& escapeTarget, const std::function<void()>& start,
                        const std::function<bool()>& answered, EscapeAfter escape,
                        const QString& waitedFor);
    bool waitUntil(const std::function<bool()>& condition, const QDeadlineTimer& deadline) const;
    void giveUpWhenStuck(QTimer& stuck, WaitOutcome& outcome);
    void settle() const;
    QModelIndex rowOf(const QString& folder);
    DirectoryTree& tree() const;

    template <typename Control> Control* control(const char* name) const
    {
        return window.findChild<Control*>(name);
    }

    // Remembers the messages shown, answering each as QuietDialogs does.
    class NotedDialogs : public QuietDialogs {
    public:
        int show(const QString& prompt, int flags, const QString& title) override;
        QStringList shown;
    };

    std::function<void()> giveUp;
    NotedDialogs dialogs;
    DirectoryTransfer window;
};
