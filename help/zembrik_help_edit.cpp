#include "help/zembrik_help_edit.h"

#include "help/help_text.h"
#include "platform/app_icon.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "files/name_codec.h"
#include "platform/twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

ZembrikHelpEdit::ZembrikHelpEdit(std::function<QString()> baseDirectory, MessageBox& messages,
                                 Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , baseDirectory(std::move(baseDirectory))
    , messages(messages)
    , clock(clock)
{
    setObjectName("ZembrikHelpEdit");
    setWindowTitle("Help Edit");
    setWindowIcon(appIcon());
    resize(twipsSize(10620, 5160));
    setFont(designFont());

    TextDisplay = new QPlainTextEdit(this);
    TextDisplay->setObjectName("TextDisplay");
    TextDisplay->setGeometry(twipsRect(240, 240, 10215, 4335));
    TextDisplay->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextDisplay->setTabChangesFocus(true); // Tab moves on to Save, as in every form
    TextDisplay->setFont(fixedPitchFont());
    TextDisplay->setAccessibleName("Help text");

    cmdSave = new QPushButton("Save", this);
    cmdSave->setObjectName("cmdSave");
    cmdSave->setGeometry(twipsRect(240, 4680, 1455, 375));
    connect(cmdSave, &QPushButton::clicked, this, &ZembrikHelpEdit::save);
    // Esc presses Save, wherever the focus is in this window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdSave, &QPushButton::click);

    lblCurrentFile = new QLabel(this);
    lblCurrentFile->setObjectName("lblCurrentFile");
    lblCurrentFile->setGeometry(twipsRect(1920, 4800, 255, 135));
    lblCurrentFile->hide();

    setTabOrder(TextDisplay, cmdSave);
    TextDisplay->setFocus();
}

void ZembrikHelpEdit::activate()
{
    if (!TextDisplay->document()->isModified())
        load();
}

void ZembrikHelpEdit::load()
{
    const QString path = helpFilePath(baseDirectory());
    lblCurrentFile->setText(path);
    setWindowTitle(displayText(editorCaptionLoaded(path)));
    const HelpTextLoad loaded = loadHelpText(path);
    if (loaded.tooLarge) {
        messages.show(tooLargeMessage());
        return;
    }
    TextDisplay->setPlainText(loaded.text);
    TextDisplay->document()->setModified(false);
}

void ZembrikHelpEdit::save()
{
    const QString path = lblCurrentFile->text();
    const QString text = TextDisplay->toPlainText().replace('\n', "\r\n");
    QString error;
    if (!saveHelpText(path, text, &error)) {
        messages.show(QString("The help text could not be saved to \"%1\": %2").arg(path, error));
        return;
    }
    TextDisplay->document()->setModified(false);
    setWindowTitle(displayText(editorCaptionSaved(path, clock.now().time())));
}
