#pragma once

#include <QMessageBox>

#include <limits>

// The message box QtMessageBox shows. Its prompt wraps for the eye only: the
// box lays out wrappableText(), while a screen reader gets the prompt as shown
// (displayedPrompt()), with no mark or break of the layout's. A name wider
// than the box by itself is broken at the box's edge, not cut off there. A box
// that would be taller than its screen shows fewer lines.
class PromptBox : public QMessageBox {
    Q_OBJECT

public:
    explicit PromptBox(QWidget* parent = nullptr);

    void setPrompt(const QString& prompt);
    // What a screen reader reads as the box's text.
    const QString& spokenText() const { return spoken; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLines(int mostLines);
    void breakWideNames();
    void fitOnScreen();

    QString prompt;
    QString spoken;
    int linesShown = 0;
    // A name wider than this (in pixels) may break anywhere.
    int widestWholeName = std::numeric_limits<int>::max();
};
