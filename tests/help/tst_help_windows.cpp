/*
 * Drives the main window, the help viewer and the help editor together through the
 * ProgramWindowsTest fixture, whose program object holds the base directory, an installed
 * directory, a dialog, a clock and helpers that open the viewer or the editor. Each test changes
 * files on disk with writeFile, switches windows with showAndActivate and then checks lists,
 * captions, the editor's text and the message boxes shown. Prompts are counted in the fixture's
 * scripted box, messages, whose answers list sets the replies. Tests that need a fresh start, or a
 * box of another kind, build a second ProgramWindows on their own message box so its prompts are
 * counted apart.
 */
#include "controls/clickable_label.h"
#include "controls/controls.h"
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "list_boxes/file_list_box.h"
#include "main_window/directory_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/windows.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/jobs.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The three windows together, in a base directory that holds a help text.
class HelpWindowsTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    void firstShowing_replacesTheStoredTextByTheWorkingDirectory()
    {
        // A separate message box and windows built on it start from the stored state, before any
        // window has been shown.
        ModalMessageBox fresh;
        ProgramWindows other(fresh, program->dialog, program->clock);
        // Before the first show the base directory is still the stored text; showing must put the
        // fixture's base path in its place.
        QCOMPARE(other.mainWindow().baseDirectory(), QString("Text1"));
        QVERIFY(showAndActivate(&other.mainWindow()));
        QCOMPARE(other.mainWindow().baseDirectory(), program->base.path());
    }

    void returnToMainWindow_activatesItAgain()
    {
        openHelp();
        // The file appears in the list only if activating the main window again reads the
        // directory anew.
        writeFile(program->path("new.txt"), "x");
        QVERIFY(showAndActivate(&program->windows->mainWindow()));
        const auto* files = program->windows->mainWindow().findChild<FileListBox*>("File1");
        QVERIFY(files->entries().toStrings().contains("new.txt"));
    }

    void help_showsTheLinesOnce_howeverOftenItIsOpened()
    {
        openHelp();
        // Opening the viewer a second time must not append the three lines again.
        QCOMPARE(helpLines(), (QStringList{"one", "two", "three"}));
        QVERIFY(showAndActivate(&program->windows->mainWindow()));
        openHelp();
        QCOMPARE(helpLines(), (QStringList{"one", "two", "three"}));
        QCOMPARE(program->windows->helpViewer().windowTitle(), QString("Directory Transfer Help"));
    }

    void windows_keepTheirSizesAndKeyboardOrder()
    {
        openEditor();
        DirectoryListHelp& viewer = program->windows->helpViewer();
        // The viewer is fixed in size, as the equal minimum and maximum show, while the editor can
        // be resized.
        QCOMPARE(viewer.size(), twipsSize(9870, 5505));
        QCOMPARE(viewer.minimumSize(), viewer.maximumSize());
        ZembrikHelpEdit& editor = program->windows->helpEditor();
        QCOMPARE(editor.size(), twipsSize(10620, 5160));
        QVERIFY(editor.minimumSize() != editor.maximumSize());
        QVERIFY(textDisplay()->horizontalScrollBar()->isVisible());
        QVERIFY(textDisplay()->verticalScrollBar()->isVisible());
        // The editor's text area takes the focus first, and Tab moves it to the Save button.
        QCOMPARE(QApplication::focusWidget(), textDisplay());
        QTest::keyClick(textDisplay(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("cmdSave"));
        QCOMPARE(textDisplay()->toPlainText(), QString("one\ntwo\nthree"));
    }

    // Edit Help's focus frame runs along its edge, around its caption, never
    // through it: the caption's pixels keep clear of the frame's line.
    void editHelp_focusFrameGoesAroundItsCaption()
    {
        openHelp();
        auto* edit = program->windows->helpViewer().findChild<QWidget*>("EditHelp");
        const QImage unfocused = edit->grab().toImage();
        // The corner pixel is taken as the background; every pixel that differs from it is added
        // to the caption's bounding rectangle.
        const QRgb fill = unfocused.pixel(0, 0);
        QRect caption;
        for (int y = 0; y < unfocused.height(); ++y) {
            for (int x = 0; x < unfocused.width(); ++x) {
                if (unfocused.pixel(x, y) != fill)
                    caption |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!caption.isEmpty());
        // The caption must lie at least 2 pixels inside each edge, leaving room for the frame.
        QVERIFY(edit->rect().adjusted(2, 2, -2, -2).contains(caption));
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        const QImage focused = edit->grab().toImage();
        // Once focused, every pixel of the top and bottom rows must have the window text colour,
        // so the frame runs along the whole edge.
        const QRgb frame = edit->palette().color(QPalette::WindowText).rgb();
        for (int x = 0; x < focused.width(); ++x)
            QVERIFY(focused.pixel(x, 0) == frame &&
                    focused.pixel(x, focused.height() - 1) == frame);
    }

    // The line above the list says where the text is not the base
    // directory's own: an installed one, or none at all.
    void help_withoutOwnText_showsTheInstalledOne_andSaysSo_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("note");
        // With its own text the note is empty and the label is hidden; the other rows name the
        // base path as %1 and the installed path as %2.
        QTest::newRow("own text") << true << true << QStringList{"one", "two", "three"} << "";
        QTest::newRow("installed text")
            << false << true << QStringList{"installed"}
            << "The base directory \"%1\" has no help text; this is the one installed in \"%2\".";
        QTest::newRow("none") << false << false << QStringList{}
                              << "No help text was found in the base directory \"%1\".";
    }

    void help_withoutOwnText_showsTheInstalledOne_andSaysSo()
    {
        QFETCH(bool, own);
        QFETCH(bool, installed);
        QFETCH(QStringList, lines);
        QFETCH(QString, note);
        // Removing the base directory's text leaves only the installed one, if any, to show.
        if (!own)
            QVERIFY(QFile::remove(helpPath));
        if (installed)
            writeFile(program->installed.filePath("DirectoryListHelp.txt"), "installed\r\n");
        openHelp();
        QCOMPARE(helpLines(), lines);
        const auto* label = program->windows->helpViewer().findChild<QLabel*>("lblHelpSource");
        QCOMPARE(label->isVisible(), !note.isEmpty());
        if (!note.isEmpty())
            QCOMPARE(label->text(), note.contains("%2")
                                        ? note.arg(program->base.path(), program->installed.path())
                                        : note.arg(program->base.path()));
        // None of the three cases may raise a message box; the note alone tells the user.
        QVERIFY(messages->shown.isEmpty());
    }

    // Edits kept in recovery files when the program was ended by a signal
    // are named at the next start, which offers to open the newest in the
    // editor as edits not saved yet.
    void start_offersEditsKeptByAnEarlierRun_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No: the files stay") << int(MessageBox::No);
        QTest::newRow("Yes: the newest is opened") << int(MessageBox::Yes);
    }

    void start_offersEditsKeptByAnEarlierRun()
    {
        QFETCH(int, answer);
        // Two recovery files next to the help text; the older one is dated 60 seconds back, so the
        // two differ in modification time even though both are written at once.
        const QString older = helpPath + ".unsaved";
        const QString newest = helpPath + ".unsaved-2";
        writeFile(older, "older\r\n");
        writeFile(newest, "kept \xff\r\nlines\r\n");
        QFile file(older);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime));
        ScriptedMessageBox fresh;
        fresh.answers = {answer};
        // A fresh ProgramWindows, so the start-up check for recovery files runs again and its
        // prompt goes to this box.
        ProgramWindows other(fresh, program->dialog, program->clock, {});
        // Yes makes the editor the active window instead.
        const bool mainWindowActive = showAndActivate(&other.mainWindow());
        QCOMPARE(fresh.shown.size(), 1);
        // The prompt lists the files newest first, each quoted and on its own line.
        QVERIFY(fresh.shown.first().prompt.contains("\"" + newest + "\"\n\"" + older + "\""));
        ZembrikHelpEdit& editor = other.helpEditor();
        if (answer == MessageBox::No) {
            QVERIFY(mainWindowActive);
            QVERIFY(!editor.isVisible());
            // Activating the viewer and the main window again must not ask a second time, and both
            // files stay on disk.
            QVERIFY(showAndActivate(&other.helpViewer()));
            QVERIFY(showAndActivate(&other.mainWindow()));
            QCOMPARE(fresh.shown.size(), 1);
            QVERIFY(QFile::exists(older) && QFile::exists(newest));
            return;
        }
        QTRY_VERIFY(editor.isVisible());
        auto* text = editor.findChild<QPlainTextEdit*>("TextDisplay");
        // Only the ends of the text are compared; the byte between them is checked in the saved
        // file, where it must come back unchanged.
        QVERIFY(text->toPlainText().startsWith("kept "));
        QVERIFY(text->toPlainText().endsWith("\nlines"));
        QCOMPARE(editor.windowTitle(), "Help Edit  " + helpPath + " - Not saved");
        QTest::mouseClick(editor.findChild<QWidget*>("cmdSave"), Qt::LeftButton);
        // Saving writes the kept bytes back exactly, CR LF line ends included.
        QCOMPARE(readFile(helpPath), QByteArray("kept \xff\r\nlines\r\n"));
        // The opened recovery file is deleted after the save, while the older one stays.
        QTRY_VERIFY(!QFile::exists(newest));
        QVERIFY(QFile::exists(older));
    }

    void editor_loadsTheFileAndSavesWithEscape()
    {
        openEditor();
        ZembrikHelpEdit& editor = program->windows->helpEditor();
        QCOMPARE(editor.windowTitle(), "Help Edit  " + helpPath);
        QCOMPARE(textDisplay()->toPlainText(), QString("one\ntwo\nthree"));
        QTest::keyClicks(textDisplay(), "zero ");
        QTest::keyClick(textDisplay(), Qt::Key_Escape);
        // Escape saves; lines are written with CR LF endings, the last one included.
        QCOMPARE(readFile(helpPath), QByteArray("zero one\r\ntwo\r\nthree\r\n"));
        // After a save the caption carries the time read from the fixture's clock.
        QCOMPARE(editor.windowTitle(), "Help Edit " + helpPath + " - Saved 03:07 PM");
        QVERIFY(showAndActivate(&program->windows->helpViewer()));
        // The viewer shows the saved text once it is activated again.
        QCOMPARE(helpLines(), (QStringList{"zero one", "two", "three"}));
    }

    void editor_unsavedEdits_surviveASwitchToTheViewerAndBack()
    {
        openEditor();
        QTest::keyClicks(textDisplay(), "draft ");
        QVERIFY(showAndActivate(&program->windows->helpViewer()));
        QVERIFY(showAndActivate(&program->windows->helpEditor()));
        // Leaving the editor and coming back neither saves nor reloads: the typed draft stays and
        // the file is unchanged.
        QCOMPARE(textDisplay()->toPlainText(), QString("draft one\ntwo\nthree"));
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
    }

    void editor_savedText_isReloadedOnReturn()
    {
        openEditor();
        // Saving first leaves no unsaved edits, so a change made on disk afterwards is loaded on
        // return.
        QTest::mouseClick(program->windows->helpEditor().findChild<QWidget*>("cmdSave"),
                          Qt::LeftButton);
        writeFile(helpPath, "changed elsewhere\r\n");
        QVERIFY(showAndActivate(&program->windows->helpViewer()));
        QVERIFY(showAndActivate(&program->windows->helpEditor()));
        QCOMPARE(textDisplay()->toPlainText(), QString("changed elsewhere"));
    }

    // A return to the editor loads the file again only where it changed: the
    // place in the text stays.
    void returnToTheEditor_withoutChanges_keepsTheTextAsItIs()
    {
        QTest::qWait(60); // a file changed a moment ago might change again unseen
        QVERIFY(program->openEditor());
        textDisplay()->moveCursor(QTextCursor::End);
        QVERIFY(showAndActivate(&program->windows->helpViewer()));
        QVERIFY(showAndActivate(&program->windows->helpEditor()));
        // The cursor stays at the end, position 13 for "one\ntwo\nthree", because the unchanged
        // file is not loaded again.
        QCOMPARE(textDisplay()->textCursor().position(), QString("one\ntwo\nthree").size());
        writeFile(helpPath, "changed\r\n");
        QVERIFY(showAndActivate(&program->windows->helpViewer()));
        QVERIFY(showAndActivate(&program->windows->helpEditor()));
        QCOMPARE(textDisplay()->toPlainText(), QString("changed"));
        // A changed file is loaded again, which puts the cursor back at 0.
        QCOMPARE(textDisplay()->textCursor().position(), 0);
    }

    void editor_fileTooLarge_isRefusedOnceAndKeepsTheText()
    {
        ModalMessageBox modal;
        // A ModalMessageBox, so the refusal blocks until it is closed and gives the focus back to
        // the editor.
        ProgramWindows modalProgram(modal, program->dialog, program->clock);
        QVERIFY(showAndActivate(&modalProgram.mainWindow()));
        QVERIFY(showAndActivate(&modalProgram.helpViewer()));
        // 65001 bytes is a size the editor is expected to refuse.
        writeFile(helpPath, QByteArray(65001, 'x'));
        QVERIFY(showAndActivate(&modalProgram.helpEditor()));
        QTRY_COMPARE(modal.shown.size(), 1);
        // The box gave the focus back: once the editor has it again and no
        // work is left, everything that could show the message again is done.
        QTRY_VERIFY(modalProgram.helpEditor().isActiveWindow() && !busy::active() &&
                    jobs::unfinished() == 0);
        // Still one message: regaining the focus must not open the file, and refuse it, a second
        // time.
        QCOMPARE(modal.shown.size(), 1);
        QCOMPARE(modal.shown.first().prompt, QString("The file is too large to open."));
        // The refusal box has no flags and no title.
        QCOMPARE(modal.shown.first().flags, 0);
        QCOMPARE(modal.shown.first().title, QString());
        QCOMPARE(modalProgram.helpEditor().windowTitle(), "Help Edit  " + helpPath);

        auto* text = modalProgram.helpEditor().findChild<QPlainTextEdit*>("TextDisplay");
        // The refused file leaves the editor empty; what is typed there replaces the whole file on
        // save.
        QCOMPARE(text->toPlainText(), QString());
        QTest::keyClicks(text, "short");
        QTest::keyClick(text, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray("short\r\n"));
    }

    void editor_missingFile_loadsEmptyAndSaveCreatesTheUsersCopy()
    {
        QVERIFY(QFile::remove(helpPath));
        openEditor();
        // A missing base help text loads as an empty editor rather than as an error.
        QCOMPARE(textDisplay()->toPlainText(), QString());
        QTest::keyClicks(textDisplay(), "new help");
        QTest::keyClick(textDisplay(), Qt::Key_Escape);
        // The save goes to a copy in the user's folder, and no file is created in the base
        // directory.
        QCOMPARE(readFile(QDir(program->userFolder()).filePath("DirectoryListHelp.txt")),
                 QByteArray("new help\r\n"));
        QVERIFY(!QFile::exists(helpPath));
    }

    // While the user's copy is edited, a help text that appears in the base
    // directory is the one to save: the edits are kept unless the user drops
    // them for it.
    void editingTheUsersCopy_aHelpTextAppearingInTheBaseDirectory_asks()
    {
        QVERIFY(QFile::remove(helpPath));
        openEditor();
        QTest::keyClicks(textDisplay(), "mine");
        QVERIFY(showAndActivate(&program->windows->mainWindow()));
        // A help text appears in the base directory while the user's copy is being edited.
        writeFile(helpPath, "own\r\n");
        // Yes drops the typed "mine" in favour of the new base text.
        messages->answers = {MessageBox::Yes};
        QVERIFY(showAndActivate(&program->windows->helpEditor()));
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains("the help text is now \"" + helpPath));
        QCOMPARE(textDisplay()->toPlainText(), QString("own"));
        // The caption now names the base directory's file, with no unsaved mark.
        QCOMPARE(program->caption(), "Help Edit  " + helpPath);
    }

    void editor_failedSave_saysWhyAndKeepsTheEarlierFile()
    {
        openEditor();
        QTest::keyClicks(textDisplay(), QString(200, 'y'));
        {
            // The FileSizeLimit object exists only while Escape is pressed, so only the save it
            // starts is affected; the checks below expect that save to fail.
            const FileSizeLimit limit(32);
            QTest::keyClick(textDisplay(), Qt::Key_Escape);
        }
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains(helpPath));
        // The earlier file keeps its content and the caption still says the edits are not saved.
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(program->windows->helpEditor().windowTitle(),
                 "Help Edit  " + helpPath + " - Not saved");
    }

    void about_showsTheProjectDescription()
    {
        // A two-line project file in the base directory supplies the About box.
        writeFile(program->path("Zembrik.vbp"), "Title=\"Zembrik Transfer\"\r\nMajorVer=2\r\n");
        program->windows->mainWindow().findChild<QAction*>("mnuAbout")->trigger();
        QCOMPARE(messages->shown.size(), 1);
        // The title is "This Software " followed by the first line; the prompt holds the rest,
        // ending in "\n\r".
        QCOMPARE(messages->shown.first().prompt, QString("MajorVer=2\n\r"));
        QCOMPARE(messages->shown.first().title,
                 QString("This Software Title=\"Zembrik Transfer\""));
    }

private:
    // Wrappers that mark the test as failed if opening the viewer or the editor does not succeed.
    void openHelp() { QVERIFY(program->openHelp()); }
    void openEditor() { QVERIFY(program->openEditor()); }
    QStringList helpLines() { return program->helpLines(); }
    QPlainTextEdit* textDisplay() { return program->textDisplay(); }
};

QTEST_MAIN(HelpWindowsTest)
#include "tst_help_windows.moc"
