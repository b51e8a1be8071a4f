#include "help/zembrik_help_edit.h"

#include "controls/app_icon.h"
#include "controls/clock.h"
#include "controls/controls.h"
#include "controls/escape_button.h"
#include "controls/fonts.h"
#include "controls/message_box.h"
#include "controls/save_in_turn.h"
#include "files/directory_reader.h"
#include "files/file_failure.h"
#include "files/installed_data.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "files/textfile.h"
#include "help/edited_text.h"
#include "help/help_text.h"
#include "help/help_text_edit.h"
#include "help/shown_text.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"
#include "window_runtime/jobs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <unistd.h>

ZembrikHelpEdit::ZembrikHelpEdit(std::function<QString()> baseDirectory,
                                 QStringList installedFolders, QString userFolder,
                                 MessageBox& messages, Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , baseDirectory(std::move(baseDirectory))
    , installedFolders(std::move(installedFolders))
    , userFolder(std::move(userFolder))
    , messages(messages)
    , clock(clock)
{
    setObjectName("ZembrikHelpEdit");
    setWindowTitle(tr("Help Edit"));
    setWindowIcon(appIcon());
    resize(twipsSize(10620, 5160));
    setFont(designFont());

    TextDisplay = placeControl<HelpTextEdit>(this, "TextDisplay", {240, 240, 10215, 4335});
    TextDisplay->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextDisplay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextDisplay->setTabChangesFocus(true); // Tab moves on to Save, as in every form
    TextDisplay->setFont(fixedPitchFont());
    TextDisplay->setAccessibleName(tr("Help text"));
    connect(TextDisplay->document(), &QTextDocument::modificationChanged, this,
            &ZembrikHelpEdit::showCaption);
    connect(TextDisplay->document(), &QTextDocument::contentsChanged, this,
            &ZembrikHelpEdit::noticeTextBackToUnmodified);

    cmdSave = placeControl<QPushButton>(this, "cmdSave", {240, 4680, 1455, 375}, tr("Save"));
    // Save (the button, Esc, Ctrl+S) is a command: it comes after what was
    // asked before it.
    const auto giveSave = [this] {
        commands::give([editor = QPointer(this)] {
            if (editor)
                editor->save();
        });
    };
    connect(cmdSave, &QPushButton::clicked, this, giveSave);
    new EscapeButton(this, cmdSave);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            giveSave);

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
    // What is on disk now, asked off the window's thread.
    struct Seen {
        bool unchanged = false; // what was read last is still as it was
        HelpTextTarget target;  // the file a load now would save
    };
    const busy::Waited<Seen> seen =
        busy::await<Seen>([base, userFolder = userFolder, filesLookedAt = filesLookedAt] {
            return Seen{filesLookedAt.unchanged(), helpTextToSave(base, userFolder)};
        });
    if (!seen.answered()) {
        tellNotAnswered(seen.ending, helpFilePath(base));
        return;
    }
    if (!hasUnsavedEdits()) {
        if (base != loadedBase || loadRefused || !seen.result->unchanged)
            load(base);
        return;
    }
    const auto& [path, now] = seen.result->target;
    if (path == currentPath() && now == stampAtLoad)
        return;
    if (declinedReload && declinedReload->path == path && declinedReload->stamp == now)
        return;
    if (ask(dropEditsQuestion(currentPath(), path, now.exists)))
        load(base);
    else
        declinedReload = DeclinedReload{path, now};
}

void ZembrikHelpEdit::tellNotAnswered(busy::Ending ending, const QString& path)
{
    if (const QString unanswered = busy::unansweredMessage(
            ending, QCoreApplication::translate("ZembrikHelpEdit", "The help text"), path);
        !unanswered.isEmpty())
        messages.show(unanswered);
}

void ZembrikHelpEdit::load(const QString& base)
{
    declinedReload.reset();
    keptEditsFile.clear();
    const busy::Waited<HelpTextLoad> read =
        busy::await<HelpTextLoad>([base, folders = installedFolders, userFolder = userFolder] {
            return loadHelpText(base, folders, userFolder);
        });
    if (!read.answered()) {
        tellNotAnswered(read.ending, helpFilePath(base));
        return;
    }
    const HelpTextLoad& loaded = *read.result;
    loadedBase = base;
    lblCurrentFile->setText(loaded.path);
    unmodifiedCaption = editorCaptionLoaded(loaded.path);
    showCaption(false);
    stampAtLoad = loaded.stamp;
    filesLookedAt = loaded.filesLookedAt;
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
    if (hasUnsavedEdits() && keptEditsFile.isEmpty() &&
        document->characterCount() - 1 == unmodifiedText.size() &&
        fileText(*document) == unmodifiedText)
        TextDisplay->document()->setModified(false);
}

ComposedFile ZembrikHelpEdit::fileToSave() const
{
    // Unedited, the file is the lines held, each as it was read.
    if (!hasUnsavedEdits() && !loadRefused)
        return unchangedFile(held);
    return composeFile(shownBlocks(*TextDisplay->document()));
}

bool ZembrikHelpEdit::save()
{
    const QString path = currentPath();
    // A help text that was not there is not made without an edit.
    if (!hasUnsavedEdits() && !loadRefused && !stampAtLoad.exists)
        return true;
    const ComposedFile file = fileToSave();
    // Part of the save: a close given after it waits for it, as for the write.
    const busy::Waited<FileStamp> now =
        busy::await<FileStamp>([path] { return fileStamp(path); }, {}, busy::Leaving::EscapeOnly);
    if (!now.answered()) {
        tellNotAnswered(now.ending, path);
        return false;
    }
    if (!confirmSave(path, *now.result, file.content.size()))
        return false;
    const std::optional<LookupStamps> written = write(path, file.content);
    if (!written)
        return false;
    held = file.lines;
    filesLookedAt = *written;
    stampAtLoad = filesLookedAt.stampOf(path);
    loadRefused = false;
    unmodifiedCaption = editorCaptionSaved(path, clock.now().time());
    removeKeptEditsFile();
    markUnmodified();
    return true;
}

std::optional<LookupStamps> ZembrikHelpEdit::write(const QString& path, const QByteArray& content)
{
    // Off the window's thread, in its turn after any earlier save of the
    // file; only Esc leaves the wait, so that ending the program never cuts
    // a save short.
    struct Written {
        SaveOutcome outcome;
        LookupStamps filesLookedAt; // the file as saved
    };
    // The user's data folder is made with the first text saved into it. The
    // base directory's own help text, looked for before it, is watched too.
    const bool intoUserFolder = savesIntoUserFolder(path);
    const QString what = QCoreApplication::translate("ZembrikHelpEdit", "The help text");
    const std::optional<Written> written = saveInTurn<Written>(
        {what, path},
        [path, content, intoUserFolder, own = helpFilePath(loadedBase)] {
            Written done{{intoUserFolder ? makeFoldersFor(path) : std::nullopt}, {}};
            if (!done.outcome.failure)
                done.outcome = writeFileContent(path, content);
            if (done.outcome.failure)
                return done;
            if (own != path)
                done.filesLookedAt.add(own);
            done.filesLookedAt.add(path);
            return done;
        },
        messages);
    if (!written)
        return std::nullopt;
    const SaveOutcome& outcome = written->outcome;
    if (outcome.failure || outcome.note)
        messages.show(failureMessage(what, outcome.failure ? *outcome.failure : *outcome.note));
    if (outcome.failure)
        return std::nullopt;
    return written->filesLookedAt;
}

bool ZembrikHelpEdit::savesIntoUserFolder(const QString& path) const
{
    return !userFolder.isEmpty() && parentPath(path) == userFolder;
}

bool ZembrikHelpEdit::confirmSave(const QString& path, const FileStamp& now, qint64 size)
{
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

std::optional<EditsToKeep> ZembrikHelpEdit::unsavedEdits() const
{
    if (!hasUnsavedEdits())
        return std::nullopt;
    return EditsToKeep{currentPath(), fileToSave().content, savesIntoUserFolder(currentPath())};
}

void ZembrikHelpEdit::openKeptEdits(const QString& recoveryPath)
{
    load(baseDirectory());
    if (loadRefused)
        return;
    const busy::Waited<FileResult<LineList>> read = busy::await<FileResult<LineList>>(
        [recoveryPath] { return readLines(recoveryPath, largestShownHelpFile); });
    if (!read.answered()) {
        tellNotAnswered(read.ending, recoveryPath);
        return;
    }
    if (!read.result->ok()) {
        messages.show(
            failureMessage(QCoreApplication::translate("ZembrikHelpEdit", "The kept help text"),
                           read.result->failure()));
        return;
    }
    showKeptEdits(read.result->value(), recoveryPath);
}

void ZembrikHelpEdit::showKeptEdits(const LineList& kept, const QString& recoveryPath)
{
    // Held as lines loaded are: the document shows them, marked as edits.
    held = kept;
    fillDocument(*TextDisplay->document(), held);
    TextDisplay->moveCursor(QTextCursor::Start);
    keptEditsFile = recoveryPath;
    TextDisplay->document()->setModified(true);
}

void ZembrikHelpEdit::removeKeptEditsFile()
{
    if (keptEditsFile.isEmpty())
        return;
    // Its text is in the help text now; the removal is not waited for.
    jobs::start([path = encodeBytes(keptEditsFile)] { ::unlink(path.constData()); });
    keptEditsFile.clear();
}

void ZembrikHelpEdit::showCaption(bool modified)
{
    setWindowTitle(displayText(modified ? editorCaptionEdited(currentPath()) : unmodifiedCaption));
}
