#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

// Decides when a window of the program is activated: when it becomes the active
// window coming from another of the program's tracked windows, and at its first
// showing (once it is on the screen), even where the window system gives it no focus.
// Focus coming back from another application, or from one of the program's own message
// boxes and dialogs, is no activation; when a box closes and the window system gives the
// focus to another of the tracked windows, the focus goes back to the one active before.
class ActivationTracker : public QObject {
    Q_OBJECT

public:
    explicit ActivationTracker(QObject* parent = nullptr);

    void track(QWidget* window, std::function<void()> activate);
    // The tracked window activated last: the one the user is working in.
    QWidget* activeWindow() const;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusWindowChanged(QWindow* focused);
    QWidget* trackedWindow(QWindow* handle) const;
    void enter(QWidget* window);

    struct Tracked {
        QPointer<QWidget> window;
        std::function<void()> activate;
    };
    QList<Tracked> windows;
    QPointer<QWidget> lastActive;
    bool focusInDialog = false; // the program's focus is in a window not tracked
};

// Shows a window modeless, or brings it to the front when it is open already,
// also when it is minimized.
void showModeless(QWidget* window);
