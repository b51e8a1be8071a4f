#include "help/zembrik_help_edit.h"

#include "files/file_failure.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "help/help_text.h"
#include "platform/app_icon.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/escape_button.h"
#include "platform/fonts.h"
#include "platform/message_box.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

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

    TextDisplay = placeControl<QPlainTextEdit>(this, "TextDisplay", {240, 240, 10215, 4335});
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
    const QString path = helpFilePath(baseDirectory());
    if (!hasUnsavedEdits()) {
        load(path);
        return;
    }
    const FileStamp now = fileStamp(path);
    if (path == currentPath() && now == stampAtLoad)
        return;
    if (declinedReload && declinedReload->path == path && declinedReload->stamp == now)
        return;
    if (ask(dropEditsQuestion(currentPath(), path, now.exists)))
        load(path);
    else
        declinedReload = DeclinedReload{path, now};
}

void ZembrikHelpEdit::load(const QString& path)
{
    declinedReload.reset();
    lblCurrentFile->setText(path);
    unmodifiedCaption = editorCaptionLoaded(path);
    showCaption(false);
    const HelpTextLoad loaded = loadHelpText(path);
    stampAtLoad = loaded.stamp;
    loadRefused = loaded.refused();
    if (loaded.outcome == HelpTextLoad::Outcome::Unreadable)
        showLines({}); // nothing of another file stays to be saved over this one
    else if (!loadRefused)
        showLines(loaded.lines);
    // Clearing the text announces a change even where it leaves the document
    // unmodified, and then nothing announces its end: the caption is set here.
    markUnmodified();
    if (loadRefused)
        messages.show(loaded.problem);
}

void ZembrikHelpEdit::showLines(const LineList& lines)
{
    // Line by line, so that the blocks each line is shown as are known; the
    // load itself is not a step that Undo takes back.
    QTextDocument* document = TextDisplay->document();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    held.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        const int first = cursor.blockNumber();
        cursor.insertText(decodeBytes(lines.at(i)));
        HeldLine line{lines.at(i).toByteArray(), {}};
        for (QTextBlock block = document->findBlockByNumber(first);
             block.isValid() && block.blockNumber() <= cursor.blockNumber(); block = block.next())
            line.blocks.append(block.text());
        held.append(std::move(line));
    }
    document->setUndoRedoEnabled(true);
    TextDisplay->moveCursor(QTextCursor::Start);
}

QStringList ZembrikHelpEdit::currentBlocks() const
{
    QStringList blocks;
    for (QTextBlock block = TextDisplay->document()->begin(); block.isValid(); block = block.next())
        blocks.append(block.text());
    return blocks;
}

void ZembrikHelpEdit::markUnmodified()
{
    unmodifiedBlocks = currentBlocks();
    TextDisplay->document()->setModified(false);
    showCaption(false);
}

void ZembrikHelpEdit::noticeTextBackToUnmodified()
{
    // Typing that undoes an edit (a letter, then Backspace) leaves the text as
    // it was loaded or saved, though the document counts it as a change.
    if (hasUnsavedEdits() && currentBlocks() == unmodifiedBlocks)
        TextDisplay->document()->setModified(false);
}

bool ZembrikHelpEdit::save()
{
    const QString path = currentPath();
    ComposedFile file = composeFile(held, currentBlocks());
    // A help text of no lines, saved without edits, stays without lines: the
    // editor's empty text is not a line of its own.
    if (held.empty() && !hasUnsavedEdits() && !loadRefused)
        file = {};
    if (!confirmSave(path, file.content.size()))
        return false;
    if (const FileOutcome failed = writeFileContent(path, file.content)) {
        messages.show(failureMessage("The help text", *failed));
        return false;
    }
    held = file.lines;
    stampAtLoad = fileStamp(path);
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

void ZembrikHelpEdit::showCaption(bool modified)
{
    setWindowTitle(displayText(modified ? editorCaptionEdited(currentPath()) : unmodifiedCaption));
}
