#include "platform/prompt_box.h"

#include "platform/message_box.h"

#include <QLabel>
#include <QScreen>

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
    const int frame = frameGeometry().height() - height();
    while (height() + frame > available && linesShown > 1)
        showLines(linesShown - 1);
}
