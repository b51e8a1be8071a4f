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
constexpr int mostPromptLineUnits = 480;
constexpr int mostTitleUnits = 160;

// The prompt as it is shown, and read out to a screen reader: LF CR, CR LF and
// a lone CR each end one line. A line longer than mostPromptLineUnits shows its
// start and end with an ellipsis between (a message names what failed at its
// start and why at its end). A prompt of more than mostLines lines shows its
// first mostLines and how many more there are. No line is broken here: the box
// wraps long lines itself, where wrappableText lets it.
QString displayedPrompt(const QString& prompt, int mostLines = mostPromptLinesShown);

// The text as the box lays it out: a word (a run without spaces) may wrap
// after each "/" in it (a path) and nowhere else, so a name is never broken
// unless it is wider than the box by itself: a name (a run without a space or
// "/") that fits() says is too wide may wrap between any two of its
// characters, where the box would otherwise cut it off at its edge.
// Invisible marks tell the box's line breaking so: a zero-width space where
// it would not break after a "/" (before a digit) or inside a name too wide,
// a word joiner where it would break inside a word (after a hyphen). Between
// words, it wraps at spaces as usual.
QString wrappableText(const QString& shown,
                      const std::function<bool(QStringView name)>& fits = nullptr);

// A title, which has one row: cut short with an ellipsis.
QString displayedTitle(const QString& title);

// Shows QMessageBox, application-modal, over the program's dialog that is open,
// or else over the window that parentWindow names (the program's window that
// is being worked in), or the active window.
class QtMessageBox : public MessageBox {
public:
    int show(const QString& prompt, int flags = OkOnly, const QString& title = {}) override;
    void setParentWindow(std::function<QWidget*()> window) { parentWindow = std::move(window); }

private:
    std::function<QWidget*()> parentWindow;
};
