#pragma once

#include <QString>

class QWidget;

// The message box: a prompt, flags that choose buttons, icon and default
// button, and a title; it returns the button pressed.
class MessageBox {
public:
    enum Flags { OkOnly = 0, YesNo = 4, StopIcon = 16, SecondButtonDefault = 256 };
    enum Button { Ok = 1, Yes = 6, No = 7 };

    virtual ~MessageBox() = default;
    virtual int show(const QString& prompt, int flags = OkOnly, const QString& title = {}) = 0;
};

// The title a message box carries: the program's name when the caller gives none.
QString messageBoxTitle(const QString& title);

// The prompt as it is shown: LF CR, CR LF and a lone CR each break the line once.
QString displayedPrompt(const QString& prompt);

// Shows QMessageBox, application-modal, over the active window of the program.
class QtMessageBox : public MessageBox {
public:
    int show(const QString& prompt, int flags = OkOnly, const QString& title = {}) override;
};
