#include "platform/message_box.h"

#include "files/name_codec.h"

#include <QApplication>
#include <QMessageBox>

QString messageBoxTitle(const QString& title)
{
    return title.isEmpty() ? "Zembrik" : title;
}

QString displayedPrompt(const QString& prompt)
{
    QString shown = prompt;
    shown.replace("\n\r", "\n").replace("\r\n", "\n").replace('\r', '\n');
    return displayText(shown);
}

int QtMessageBox::show(const QString& prompt, int flags, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(messageBoxTitle(title));
    box.setText(displayedPrompt(prompt));
    box.setTextFormat(Qt::PlainText);
    if (flags & StopIcon)
        box.setIcon(QMessageBox::Critical);
    if (flags & YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(flags & SecondButtonDefault ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Yes : No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Ok;
}
