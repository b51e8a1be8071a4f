/*
 * Tests of the help editor window, driven through the program fixture: each test opens the editor
 * with program->openEditor(), types into textDisplay() with QTest key events, and saves with Esc
 * or Ctrl+S. It then checks the bytes on disk, the window caption and the message boxes. The
 * messages object records every box shown, with its prompt and flags, and takes its answers from
 * messages->answers, which must be queued before the key that raises the question. The fixture's
 * help file starts as "one\r\ntwo\r\nthree\r\n", and the cursor starts at the front of that text,
 * so typed words land before "one".
 */
#include "controls/fonts.h"
#include "directory_tree/directory_tree.h"
#include "files/directory_reader.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "files/saves_under_way.h"
#include "files/textfile.h"
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/when_saves.h"
#include "tests/support/windows.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <thread>

// The help editor never writes what the user did not mean to write, and keeps
// what the user typed.
class HelpEditorTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    // Each row queues one answer for the question that Esc raises. No must leave the large file as
    // it is, and Yes must write the empty text over it.
    void loadThatWasRefused_asksBeforeAnEscWithoutEditsReplacesTheFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps the file") << int(MessageBox::No);
        QTest::newRow("Yes replaces it") << int(MessageBox::Yes);
    }

    // The file is one byte over the 65000-byte limit of loadHelpText, so opening the editor shows
    // one message and leaves the text empty. A later Esc without edits must still ask before
    // writing that empty text over the refused file.
    void loadThatWasRefused_asksBeforeAnEscWithoutEditsReplacesTheFile()
    {
        QFETCH(int, answer);
        const QByteArray large(65001, 'x');
        writeFile(helpPath, large);
        QVERIFY(program->openEditor());
        // The single message so far is the refusal shown on opening the editor.
        QCOMPARE(messages->shown.size(), 1);
        // The answer is queued before Esc so that it answers the question Esc raises.
        messages->answers = {answer};
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QCOMPARE(messages->shown.size(), 2);
        QVERIFY(messages->shown.last().prompt.contains("was not loaded"));
        QCOMPARE(messages->shown.last().flags, 276);
        // The text shown is empty, and an empty text is an empty file.
        QCOMPARE(readFile(helpPath), answer == MessageBox::Yes ? QByteArray() : large);
    }

    // The help file is replaced by a named pipe. The viewer and the editor must both name the kind
    // of file, and the editor must not write over the pipe unasked.
    void unreadableHelpFile_saysWhy_holdsNoText_andIsNotReplacedUnasked()
    {
        QVERIFY(QFile::remove(helpPath));
        QVERIFY(::mkfifo(encodeBytes(helpPath).constData(), 0644) == 0);
        // Opening the viewer reports the pipe once, and the prompt says exactly why the text could
        // not be read.
        QVERIFY(program->openHelp());
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().prompt,
                 QString("The help text could not be read from \"%1\": it is a named pipe, not "
                         "a regular file")
                     .arg(helpPath));
        // Opening the editor shows a second message and gives an empty text, since nothing could
        // be read.
        QVERIFY(program->openEditor());
        QCOMPARE(messages->shown.size(), 2);
        QCOMPARE(program->textDisplay()->toPlainText(), QString());
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape); // asked, and No is the default
        struct stat info {};
        // The path is still a FIFO afterwards, so the Esc with no queued answer replaced nothing.
        QVERIFY(::stat(encodeBytes(helpPath).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    }

    void fileChangedOnDisk_isNotReplacedWithoutAQuestion()
    {
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "mine ");
        // The file is written behind the editor after the typing, so the Esc save finds the file
        // different from the one it loaded.
        writeFile(helpPath, "theirs\r\n");
        // No answer is queued, so this question gets the default answer and the file keeps the
        // other writer's text.
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains("was changed on disk"));
        QCOMPARE(readFile(helpPath), QByteArray("theirs\r\n"));
        messages->answers = {MessageBox::Yes};
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        // With Yes, the edits made on the text loaded earlier replace "theirs". "mine " went in
        // before "one" because the cursor starts at the front of the text.
        QCOMPARE(readFile(helpPath), QByteArray("mine one\r\ntwo\r\nthree\r\n"));
    }

    void unsavedEdits_whenTheBaseDirectoryMoved_askToLoadTheNewFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("edited");
        // An empty edited prefix means the first base directory's file, and "other/" means the new
        // one. The file that ends up saved depends on the answer.
        QTest::newRow("Yes loads the new file") << int(MessageBox::Yes) << "other/";
        QTest::newRow("No keeps the edits and their file") << int(MessageBox::No) << "";
    }

    void unsavedEdits_whenTheBaseDirectoryMoved_askToLoadTheNewFile()
    {
        QFETCH(int, answer);
        QFETCH(QString, edited);
        // A second base directory with its own help text, whose single line "other" tells the two
        // files apart.
        QVERIFY(QDir().mkdir(program->path("other")));
        writeFile(program->path("other/DirectoryListHelp.txt"), "other\r\n");
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "draft ");

        // Pointing the Dir1 tree at "other" moves the base directory while the editor still holds
        // the unsaved "draft ".
        program->windows->mainWindow().findChild<DirectoryTree*>("Dir1")->setPath(
            program->path("other"));
        QVERIFY(program->backToMainWindow());
        QVERIFY(program->openHelp()); // the main window activated on the way
        // The viewer already shows the new directory's text, whatever the editor still holds.
        QCOMPARE(program->helpLines(), QStringList{"other"});
        messages->answers = {answer};
        // Activating the editor again asks once whether to drop the edits that were not saved.
        QVERIFY(showAndActivate(&program->windows->helpEditor()));
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains("were not saved"));

        const QString savedPath = program->path(edited + "DirectoryListHelp.txt");
        // Both the loaded caption and the edited caption begin "Help Edit  " and the path, so this
        // check holds for the Yes row (new file loaded) and for the No row (draft kept).
        QCOMPARE(program->caption().startsWith("Help Edit  " + savedPath), true);
        // With Yes, the Esc writes the unedited new file back byte for byte. With No, the draft is
        // written to the old directory's file.
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QCOMPARE(readFile(savedPath), answer == MessageBox::Yes
                                          ? QByteArray("other\r\n")
                                          : QByteArray("draft one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(program->caption(), "Help Edit " + savedPath + " - Saved 03:07 PM");
    }

    void caption_saysSavedOnlyWhileTheTextIsWhatWasSaved()
    {
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "x");
        // One typed character turns the caption into the edited form, with two spaces and " - Not
        // saved". The saved form has one space and the time.
        QCOMPARE(program->caption(), "Help Edit  " + helpPath + " - Not saved");
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        const QString saved = "Help Edit " + helpPath + " - Saved 03:07 PM";
        QCOMPARE(program->caption(), saved);
        QTest::keyClicks(program->textDisplay(), "y");
        QCOMPARE(program->caption(), "Help Edit  " + helpPath + " - Not saved");
        // Ctrl+Z undoes the "y", which brings the text back to what was saved, so the caption
        // returns to the saved form.
        QTest::keyClick(program->textDisplay(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(program->caption(), saved);
        // Typing the text back to what was saved counts as no edit.
        QTest::keyClicks(program->textDisplay(), "z");
        QCOMPARE(program->caption(), "Help Edit  " + helpPath + " - Not saved");
        QTest::keyClick(program->textDisplay(), Qt::Key_Backspace);
        QCOMPARE(program->caption(), saved);
        // The editor's own flag agrees with the caption after the text returns to what was saved.
        QVERIFY(!program->windows->helpEditor().hasUnsavedEdits());
    }

    void afterLoadingNoText_nothingIsUnsaved_andASaveWritesNoLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        // The three rows load no text: a file of no bytes, no file at all, and a file that is one
        // empty line.
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("one empty line") << QByteArray("\r\n") << true;
    }

    void afterLoadingNoText_nothingIsUnsaved_andASaveWritesNoLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        // Removing the file makes the base directory have no help text, so the editor falls back
        // to the user's folder.
        if (exists)
            writeFile(helpPath, content);
        else
            QVERIFY(QFile::remove(helpPath));
        QVERIFY(program->openEditor());
        // Where the base directory has none, the text is the user's.
        const QString saved =
            exists ? helpPath : QDir(program->userFolder()).filePath("DirectoryListHelp.txt");
        QCOMPARE(program->caption(), "Help Edit  " + saved);
        // Saved without edits, the file is the lines that were loaded, and a
        // file that was not there is not made.
        QTest::keyClicks(program->textDisplay(), "x");
        QTest::keyClick(program->textDisplay(), Qt::Key_Backspace);
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        // A save with no net edit writes back what was loaded, so the "\r\n" file keeps its single
        // empty line and a missing file is not created.
        QCOMPARE(QFile::exists(saved), exists);
        if (exists)
            QCOMPARE(readFile(helpPath), content);
    }

    void endingTheProgramWithUnsavedEdits_asks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QByteArray>("content");
        const QByteArray original("one\r\ntwo\r\nthree\r\n");
        // Save writes the edits, Discard and Cancel leave the file as it was, and only Cancel
        // keeps the program running.
        QTest::newRow("Save") << int(MessageBox::Yes) << true << "new one\r\ntwo\r\nthree\r\n"_qba;
        QTest::newRow("Discard") << int(MessageBox::No) << true << original;
        QTest::newRow("Cancel") << int(MessageBox::Cancel) << false << original;
    }

    void endingTheProgramWithUnsavedEdits_asks()
    {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QFETCH(QByteArray, content);
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "new ");
        // Closing the editor alone keeps the edits without a question.
        QVERIFY(program->windows->helpEditor().close());
        QVERIFY(program->windows->helpViewer().close());
        QVERIFY(messages->shown.isEmpty());
        messages->answers = {answer};
        // close() on the main window returns false only for Cancel, and the window then stays
        // visible.
        QCOMPARE(program->windows->mainWindow().close(), ends);
        QCOMPARE(messages->shown.size(), 1);
        // The question asked on ending offers Save, Discard and Cancel, and names the help file it
        // concerns.
        QCOMPARE(messages->shown.first().flags, int(MessageBox::SaveDiscardCancel));
        QVERIFY(messages->shown.first().prompt.contains(helpPath));
        QCOMPARE(program->windows->mainWindow().isVisible(), !ends);
        QCOMPARE(readFile(helpPath), content);
    }

    void textTooLargeToOpenAgain_isSavedOnlyAfterAQuestion()
    {
        QVERIFY(program->openEditor());
        // 65000 'x' characters go in front of the 17 bytes of "one\r\ntwo\r\nthree\r\n". That
        // makes 65017 bytes, more than loadHelpText accepts, so the saved file could not be opened
        // in the editor again.
        program->textDisplay()->insertPlainText(QString(65000, 'x'));
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        // The first Esc, with no answer queued, only asks. The check below shows it wrote nothing.
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains("will not be able to open"));
        QCOMPARE(messages->shown.first().flags, 276);
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
        messages->answers = {MessageBox::Yes};
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        // After Yes the file is 65000 + 17 bytes: the x's join the first line, and the original
        // lines keep their CRLF endings.
        QCOMPARE(QFileInfo(helpPath).size(), 65000 + 17);
    }

    void escThatEndsAComposeSequence_doesNotSave_data()
    {
        QTest::addColumn<bool>("inputMethod");
        QTest::newRow("compose key") << false;
        QTest::newRow("input method pre-edit") << true;
    }

    void escThatEndsAComposeSequence_doesNotSave()
    {
        QFETCH(bool, inputMethod);
        QVERIFY(program->openEditor());
        QPlainTextEdit* text = program->textDisplay();
        QTest::keyClicks(text, "x");
        if (inputMethod) {
            // A pre-edit "e" leaves an input-method composition open in the editor when Esc
            // arrives.
            QInputMethodEvent preedit("e", {});
            QApplication::sendEvent(text, &preedit);
        } else {
            // The compose input method takes the key press; only its release arrives.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Multi_key, Qt::NoModifier);
            QApplication::sendEvent(text, &release);
        }
        // This Esc ends the composition and must not save, so the file still holds the original
        // text.
        QTest::keyClick(text, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
        // The second Esc is an ordinary one and saves. Only the first four bytes are compared,
        // which shows the typed "x" in front of "one".
        QTest::keyClick(text, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath).left(4), QByteArray("xone"));
    }

    void ctrlS_savesAsSaveDoes()
    {
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "new ");
        QTest::keyClick(program->textDisplay(), Qt::Key_S, Qt::ControlModifier);
        // Ctrl+S gives the same file and the same saved caption that an Esc save gives.
        QCOMPARE(readFile(helpPath), QByteArray("new one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(program->caption(), "Help Edit " + helpPath + " - Saved 03:07 PM");
    }

    // A save of the help text while an earlier save of the same file, which
    // the user stopped waiting for, still runs: Esc during the wait for it
    // gives the save up, with a message that names the earlier save; a save
    // that is not left waits until the earlier one ends, then saves.
    void save_whileAnEarlierSaveOfTheFileRuns_waitsForIt_orIsGivenUp()
    {
        QVERIFY(program->openEditor());
        // A save turn named "The All Files List" is held on helpPath and stands for the earlier
        // save that is still running.
        SaveTurn earlier({"The All Files List", helpPath});
        // Found on a worker, as a save finds its file.
        bool begun = false;
        std::thread([&] { begun = earlier.begin(saveTargetOf(helpPath)); }).join();
        QVERIFY(begun);
        // The edits are typed only after the turn is held, so the Ctrl+S below has something to
        // save and must wait.
        QTest::keyClicks(program->textDisplay(), "new ");
        {
            // While the save waits, the callback presses Esc. The guard is scoped to this block,
            // so the second save below gets its own callback.
            const WhenSaves waiting(
                anySaveWaits, [this] { QTest::keyClick(program->textDisplay(), Qt::Key_Escape); });
            QTest::keyClick(program->textDisplay(), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().prompt,
                 QString("The help text was not saved to \"%1\": The All Files List is still "
                         "being saved to \"%1\" by an earlier save, which the program stopped "
                         "waiting for. Nothing of this save was written.")
                     .arg(helpPath));
        // The given-up save wrote nothing, so the file keeps the original text.
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
        {
            // This time the wait ends the earlier turn instead. The waiting save then goes ahead
            // and writes the edits.
            const WhenSaves waiting(anySaveWaits, [&earlier] { earlier.end(); });
            QTest::keyClick(program->textDisplay(), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(readFile(helpPath), QByteArray("new one\r\ntwo\r\nthree\r\n"));
        // The second save shows no new message, so the only message is still the one from the save
        // that was given up.
        QCOMPARE(messages->shown.size(), 1);
    }

    // A save given before a close is made: closing leaves none of its waits,
    // also not the look at the file before it is replaced. Here the close of
    // the viewer is given while a command waits, and the save waits its turn.
    void save_givenBeforeAClose_isMade()
    {
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "new ");
        // The semaphore is shared with the command's lambdas. It keeps the command busy, for up to
        // 10 seconds, until the test releases it.
        auto held = std::make_shared<QSemaphore>();
        // The command posts a zero-delay timer and then waits. The Ctrl+S and the viewer close in
        // the timer therefore run while a command is still busy, so the save has to wait its turn.
        commands::give([this, held] {
            QTimer::singleShot(0, [this] {
                QTest::keyClick(program->textDisplay(), Qt::Key_S, Qt::ControlModifier);
                program->windows->helpViewer().close();
            });
            busy::wait([held] { held->tryAcquire(1, 10000); });
        });
        // The viewer is waited for until it is closed. Only after that does release() let the
        // command end and the save run.
        QTRY_VERIFY(!program->windows->helpViewer().isVisible());
        held->release();
        // The save given before the close was still made, and no message was shown.
        QCOMPARE(readFile(helpPath), QByteArray("new one\r\ntwo\r\nthree\r\n"));
        QVERIFY(messages->shown.isEmpty());
    }

    void textEmptiedByTheUser_isSavedEmpty()
    {
        QVERIFY(program->openEditor());
        // Ctrl+A and Delete remove all the text. The saved file then has no bytes at all, not a
        // single empty line.
        QTest::keyClick(program->textDisplay(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(program->textDisplay(), Qt::Key_Delete);
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray());
    }

    // A base directory's own help text is saved where it is; where it has
    // none, the text shown (the user's copy, an installed one, or none) is
    // saved into the user's data folder, made for it, which the viewer reads
    // first. Nothing is made without an edit.
    void helpText_isSavedInTheBaseDirectoryWhereItHasOne_elseInTheUsersDataFolder_data()
    {
        QTest::addColumn<QStringList>("present"); // of "own", "user", "installed"
        QTest::addColumn<QString>("shown");       // where the text shown comes from
        QTest::addColumn<QString>("saved");       // where it is saved
        // "own" is the base directory's file, "user" is the copy in the user's data folder, and
        // "installed" is the copy in the installed folder. A row lists which of them exist.
        QTest::newRow("own text, with the others")
            << QStringList{"own", "user", "installed"} << "own"
            << "own";
        QTest::newRow("the user's copy") << QStringList{"user", "installed"} << "user"
                                         << "user";
        QTest::newRow("an installed copy") << QStringList{"installed"} << "installed"
                                           << "user";
        QTest::newRow("no text anywhere") << QStringList{} << ""
                                          << "user";
    }

    void helpText_isSavedInTheBaseDirectoryWhereItHasOne_elseInTheUsersDataFolder()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        const QHash<QString, QString> files{
            {"own", helpPath},
            {"user", QDir(program->userFolder()).filePath("DirectoryListHelp.txt")},
            {"installed", program->installed.filePath("DirectoryListHelp.txt")}};
        // The fixture's own file is removed first, so "own" exists only in rows that list it.
        QVERIFY(QFile::remove(helpPath));
        for (const QString& name : present) {
            QVERIFY(QDir().mkpath(parentPath(files[name])));
            // Each file holds its own name, a space and the byte 0xFF, which the test expects to
            // be shown as U+DCFF and written back unchanged.
            writeFile(files[name], name.toUtf8() + " \xff\r\n");
        }
        QVERIFY(program->openEditor());
        QCOMPARE(program->textDisplay()->toPlainText(),
                 shown.isEmpty() ? QString() : shown + ' ' + QChar(0xDCFF));
        QCOMPARE(program->caption(), "Help Edit  " + files[saved]);
        // Esc and then Ctrl+S with no edit. The checks below show that neither of them creates the
        // saving file or the user's folder.
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QTest::keyClick(program->textDisplay(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QFile::exists(files[saved]), present.contains(saved));
        QCOMPARE(QFile::exists(program->userFolder()), present.contains("user"));

        // Ctrl+End moves to the end of the text, so " mine" goes at the end of its single line.
        QTest::keyClick(program->textDisplay(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(program->textDisplay(), " mine");
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        const QByteArray edited = shown.isEmpty() ? " mine\r\n" : shown.toUtf8() + " \xff mine\r\n";
        QCOMPARE(readFile(files[saved]), edited);
        QCOMPARE(program->caption(), "Help Edit " + files[saved] + " - Saved 03:07 PM");
        // Only the file chosen for saving changes, and every other copy keeps its bytes.
        for (const QString& name : present) {
            if (name != saved)
                QCOMPARE(readFile(files[name]), name.toUtf8() + " \xff\r\n");
        }
        QVERIFY(!QFile::exists(helpPath) || saved == "own");
        // The viewer then shows the saved text, because it reads the user's copy before the
        // installed one.
        QVERIFY(program->openHelp());
        const QString line = shown.isEmpty() ? QString() : shown + ' ' + QChar(0xDCFF);
        QCOMPARE(program->helpLines(), QStringList{line + " mine"});
    }

    // The user's data folder and the folders above it that are missing are
    // made private, as the XDG base directory rules ask.
    void usersDataFolder_isMadePrivate()
    {
        // With no file in the base directory, the save goes to the user's data folder.
        QVERIFY(QFile::remove(helpPath));
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "mine");
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QCOMPARE(readFile(QDir(program->userFolder()).filePath("DirectoryListHelp.txt")),
                 QByteArray("mine\r\n"));
        // umask() can only be read by setting it, so it is set to 0 and put back at once.
        const mode_t umask = ::umask(0);
        ::umask(umask);
        for (const QString& folder : {program->userFolder(), parentPath(program->userFolder())}) {
            struct stat info {};
            QVERIFY(::stat(encodeBytes(folder).constData(), &info) == 0);
            // Only the permission bits are compared. The expected mode 0700 is reduced by the
            // umask, as the creation of the folder is.
            QCOMPARE(info.st_mode & 07777, 0700 & ~umask);
        }
    }

    void fixedPitchFont_isFixedPitch_evenWhenTheDesktopNamesAProportionalFace()
    {
        // The face is first checked to be proportional, so that the next check tests the fallback
        // and not the face itself.
        QFont proportional("DejaVu Sans");
        QVERIFY(!QFontInfo(proportional).fixedPitch());
        QVERIFY(QFontInfo(fixedPitchFont(proportional)).fixedPitch());
        QCOMPARE(fixedPitchFont(proportional).pointSizeF(), 9.75);
        // The editor's text display uses a font that is fixed pitch as well.
        QVERIFY(QFontInfo(program->textDisplay()->font()).fixedPitch());
    }

private:
};

QTEST_MAIN(HelpEditorTest)
#include "tst_help_editor.moc"
