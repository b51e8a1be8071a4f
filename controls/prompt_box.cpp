#include "controls/prompt_box.h"

#include "controls/message_box.h"

#include <QLabel>
#include <QScreen>
#include <QStyle>

#include <algorithm>

PromptBox::PromptBox(QWidget* parent)
    : QMessageBox(parent)
{
    setTextFormat(Qt::PlainText);
}

void PromptBox::setPrompt(const QString& text)
{
    prompt = text;
    showLines(mostPromptLinesShown);
}

void PromptBox::showLines(int mostLines)
{
    linesShown = mostLines;
    spoken = displayedPrompt(prompt, mostLines);
    setText(wrappableText(spoken));
    if (auto* label = findChild<QLabel*>("qt_msgbox_label"))
        label->setAccessibleName(spoken);
}

void PromptBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event); // sizes the box to its text
    fitOnScreen();
}

// Lines wrapped over many rows can make a box taller than the screen, which
// would hide its buttons: it shows fewer lines until it fits. The box resizes
// itself on each new text while it is shown.
void PromptBox::fitOnScreen()
{
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    const int available = shownOn->availableGeometry().height();
    // Before the window manager has framed the box, its frame is not known yet.
    const int frame = std::max(frameGeometry().height() - height(),
                               style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    while (height() + frame > available && linesShown > 1)
        showLines(linesShown - 1);
}
