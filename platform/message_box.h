#pragma once

#include <QString>

#include <functional>

class QWidget;

// The message box: a prompt, flags that choose buttons, icon and default
// button, and a title; it returns the button pressed.
class MessageBox {
public:
    enum Flags {
        OkOnly = 0,
        YesNo = 4,
        StopIcon = 16,
        SecondButtonDefault = 256,
        // Save, Discard and Cancel, answered as Yes, No and Cancel; Cancel is the default.
        SaveDiscardCancel = 1 << 12,
    };
    enum Button { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

    virtual ~MessageBox() = default;
    virtual int show(const QString& prompt, int flags = OkOnly, const QString& title = {}) = 0;
};

// The title a message box carries: the program's name when the caller gives none.
QString messageBoxTitle(const QString& title);

// How much of a prompt a message box shows, so that it always fits on the screen.
constexpr int mostPromptLinesShown = 20;
constexpr int mostPromptLineLength = 160;
constexpr int mostPromptLineUnits = 480;

// The prompt as it is shown: LF CR, CR LF and a lone CR each break the line
// once. A line longer than a row is wrapped, after a space where it can; a
// line longer than mostPromptLineUnits shows its start and end with an
// ellipsis between. A prompt of more rows than fit shows its first whole
// lines and how many more there are.
// fits tells whether a row is narrow enough for the box; without it, rows are
// only held to mostPromptLineLength units.
using RowFits = std::function<bool(QStringView row)>;
QString displayedPrompt(const QString& prompt, const RowFits& fits = {});
// A title, which has one row: cut short with an ellipsis.
QString displayedTitle(const QString& title);

// Shows QMessageBox, application-modal, over the window that parentWindow names
// (the program's window that is being worked in), or the active window.
class QtMessageBox : public MessageBox {
public:
    int show(const QString& prompt, int flags = OkOnly, const QString& title = {}) override;
    void setParentWindow(std::function<QWidget*()> window) { parentWindow = std::move(window); }

private:
    std::function<QWidget*()> parentWindow;
};
