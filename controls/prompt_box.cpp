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
    auto* label = findChild<QLabel*>("qt_msgbox_label");
    const QFontMetricsF metrics(label ? label->font() : font());
    setText(wrappableText(spoken, [&](QStringView name) {
        return metrics.horizontalAdvance(name.toString()) <= widestWholeName;
    }));
    if (label)
        label->setAccessibleName(spoken);
}

void PromptBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event); // sizes the box to its text
    breakWideNames();
    fitOnScreen();
}

// The box grows to show a wide name whole, up to a width of its own choosing;
// a name wider than that would be cut off at its edge. Once the box has its
// width, such names may break anywhere, and the box, which may then narrow,
// is measured again.
void PromptBox::breakWideNames()
{
    const auto* label = findChild<QLabel*>("qt_msgbox_label");
    for (int pass = 0; label && pass < 4; ++pass) {
        const int width = label->contentsRect().width();
        if (width <= 0 || width >= widestWholeName)
            return;
        widestWholeName = width;
        showLines(linesShown);
    }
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
