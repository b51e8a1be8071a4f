#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QAbstractButton;
class QWidget;

// Esc presses a button anywhere in its window, as a Cancel button is pressed,
// except where Esc only ends a compose sequence (Multi_key or a dead key) or
// an input method's pre-edit text: that Esc ends the sequence and nothing else.
//
// A key that the compose input method takes reaches the window only as its
// release, so the release of a compose or dead key tells that a sequence has
// begun; a committed text, or any other key press that reaches the window,
// tells that it is over.
class EscapeButton : public QObject {
    Q_OBJECT

public:
    EscapeButton(QWidget* window, QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* object) const;
    bool keyPressed(int key);

    QPointer<QWidget> window;
    QPointer<QAbstractButton> button;
    bool composing = false;
};
