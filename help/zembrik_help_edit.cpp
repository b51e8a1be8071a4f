#include "help/zembrik_help_edit.h"

#include "files/file_failure.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "help/edited_text.h"
#include "help/help_text.h"
#include "help/help_text_edit.h"
#include "help/shown_text.h"
#include "platform/app_icon.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/escape_button.h"
#include "platform/fonts.h"
#include "platform/message_box.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <cstdio>

ZembrikHelpEdit::ZembrikHelpEdit(std::function<QString()> baseDirectory,
                                 QStringList installedFolders, MessageBox& messages, Clock& clock,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window)
    , baseDirectory(std::move(baseDirectory))
    , installedFolders(std::move(installedFolders))
    , messages(messages)
    , clock(clock)
{
    setObjectName("ZembrikHelpEdit");
    setWindowTitle("Help Edit");
    setWindowIcon(appIcon());
    resize(twipsSize(10620, 5160));
    setFont(designFont());

    TextDisplay = placeControl<HelpTextEdit>(this, "TextDisplay", {240, 240, 10215, 4335});
    TextDisplay->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextDisplay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextDisplay->setTabChangesFocus(true); // Tab moves on to Save, as in every form
    TextDisplay->setFont(fixedPitchFont());
    TextDisplay->setAccessibleName("Help text");
    connect(TextDisplay->document(), &QTextDocument::modificationChanged, this,
            &ZembrikHelpEdit::showCaption);
    connect(TextDisplay->document(), &QTextDocument::contentsChanged, this,
            &ZembrikHelpEdit::noticeTextBackToUnmodified);

    cmdSave = placeControl<QPushButton>(this, "cmdSave", {240, 4680, 1455, 375}, "Save");
    connect(cmdSave, &QPushButton::clicked, this, &ZembrikHelpEdit::save);
    new EscapeButton(this, cmdSave);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            &ZembrikHelpEdit::save);

    lblCurrentFile = placeControl<QLabel>(this, "lblCurrentFile", {1920, 4800, 255, 135});
    lblCurrentFile->hide();

    setTabOrder(TextDisplay, cmdSave);
    TextDisplay->setFocus();
}

QString ZembrikHelpEdit::currentPath() const
{
    return lblCurrentFile->text();
}

bool ZembrikHelpEdit::hasUnsavedEdits() const
{
    return TextDisplay->document()->isModified();
}

void ZembrikHelpEdit::activate()
{
    const QString base = baseDirectory();
    const QString path = helpFilePath(base);
    if (!hasUnsavedEdits()) {
        // What was read last is shown still, unless it changed.
        if (path != currentPath() || loadRefused || !looked.unchanged())
            load(base);
        return;
    }
    const FileStamp now = fileStamp(path);
    if (path == currentPath() && now == stampAtLoad)
        return;
    if (declinedReload && declinedReload->path == path && declinedReload->stamp == now)
        return;
    if (ask(dropEditsQuestion(currentPath(), path, now.exists)))
        load(base);
    else
        declinedReload = DeclinedReload{path, now};
}

void ZembrikHelpEdit::load(const QString& base)
{
    declinedReload.reset();
    const HelpTextLoad loaded = loadHelpText(base, installedFolders);
    lblCurrentFile->setText(loaded.path);
    unmodifiedCaption = editorCaptionLoaded(loaded.path);
    showCaption(false);
    stampAtLoad = loaded.stamp;
    looked = loaded.looked;
    loadRefused = loaded.refused();
    showLoaded(loaded);
    // Clearing the text announces a change even where it leaves the document
    // unmodified, and then nothing announces its end: the caption is set here.
    markUnmodified();
    if (loadRefused)
        messages.show(loaded.problem);
}

void ZembrikHelpEdit::showLoaded(const HelpTextLoad& loaded)
{
    // A text too large to open leaves the text shown as it was; one that
    // cannot be read leaves none, so that nothing of another file is saved
    // over this one.
    if (loaded.outcome == HelpTextLoad::Outcome::TooLarge)
        return;
    held = loaded.outcome == HelpTextLoad::Outcome::Unreadable ? LineList() : loaded.lines;
    fillDocument(*TextDisplay->document(), held);
    TextDisplay->moveCursor(QTextCursor::Start);
}

void ZembrikHelpEdit::markUnmodified()
{
    unmodifiedText = fileText(*TextDisplay->document());
    TextDisplay->document()->setModified(false);
    showCaption(false);
}

void ZembrikHelpEdit::noticeTextBackToUnmodified()
{
    // Typing that undoes an edit (a letter, then Backspace) leaves the text as
    // it was loaded or saved, though the document counts it as a change.
    const QTextDocument* document = TextDisplay->document();
    if (hasUnsavedEdits() && document->characterCount() - 1 == unmodifiedText.size() &&
        fileText(*document) == unmodifiedText)
        TextDisplay->document()->setModified(false);
}

ComposedFile ZembrikHelpEdit::fileToSave() const
{
    // Unedited, the text is the lines held, whatever the blocks' tags say
    // (Undo brings blocks back without them).
    if (!hasUnsavedEdits() && !loadRefused)
        return unchangedFile(held);
    return composeFile(held, shownBlocks(*TextDisplay->document()));
}

bool ZembrikHelpEdit::save()
{
    const QString path = currentPath();
    // A help text that was not there is not made without an edit.
    if (!hasUnsavedEdits() && !loadRefused && !stampAtLoad.exists)
        return true;
    const ComposedFile file = fileToSave();
    if (!confirmSave(path, file.content.size()))
        return false;
    if (const FileOutcome failed = writeFileContent(path, file.content)) {
        messages.show(failureMessage("The help text", *failed));
        return false;
    }
    held = file.lines;
    tagBlocks(*TextDisplay->document(), file.tags);
    looked = LookupStamps();
    stampAtLoad = looked.add(path);
    loadRefused = false;
    unmodifiedCaption = editorCaptionSaved(path, clock.now().time());
    markUnmodified();
    return true;
}

bool ZembrikHelpEdit::confirmSave(const QString& path, qint64 size)
{
    const FileStamp now = fileStamp(path);
    if (loadRefused && !hasUnsavedEdits()) {
        if (now.exists && !ask(notLoadedQuestion(path)))
            return false;
    } else if (now.exists && now != stampAtLoad && !ask(changedOnDiskQuestion(path))) {
        return false;
    }
    return size <= largestEditableHelpFile || ask(tooLargeToReopenQuestion(path, size));
}

bool ZembrikHelpEdit::ask(const QString& question)
{
    const int flags = MessageBox::YesNo | MessageBox::StopIcon | MessageBox::SecondButtonDefault;
    return messages.show(question, flags) == MessageBox::Yes;
}

bool ZembrikHelpEdit::confirmEnd()
{
    if (!hasUnsavedEdits())
        return true;
    switch (messages.show(unsavedOnExitQuestion(currentPath()), MessageBox::SaveDiscardCancel)) {
    case MessageBox::Yes:
        return save();
    case MessageBox::No:
        return true;
    default:
        return false;
    }
}

std::optional<QString> ZembrikHelpEdit::keepUnsavedEdits()
{
    if (!hasUnsavedEdits())
        return std::nullopt;
    const QString path = recoveryFilePath(currentPath());
    if (const FileOutcome failed = writeFileContent(path, fileToSave().content)) {
        std::fprintf(stderr, "%s\n", qPrintable(failureMessage("The unsaved help text", *failed)));
        return std::nullopt;
    }
    return path;
}

void ZembrikHelpEdit::showCaption(bool modified)
{
    setWindowTitle(displayText(modified ? editorCaptionEdited(currentPath()) : unmodifiedCaption));
}
