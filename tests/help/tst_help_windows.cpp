#include "app/program_windows.h"
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "platform/clickable_label.h"
#include "platform/file_list_box.h"
#include "platform/twips.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/windows.h"

#include <QDialog>
#include <QDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Records like the scripted box, and also opens a real modal dialog that closes
// itself at once, so focus leaves the window and comes back as it does for a
// real message box.
class ModalMessageBox : public ScriptedMessageBox {
public:
    int show(const QString& prompt, int flags, const QString& title) override
    {
        QDialog dialog(QApplication::activeWindow());
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.activateWindow();
            QTimer::singleShot(0, &dialog, &QDialog::accept);
        });
        dialog.exec();
        return ScriptedMessageBox::show(prompt, flags, title);
    }
};

} // namespace

// The three windows together, in a base directory that holds a help text.
class HelpWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { originalDirectory = QDir::currentPath(); }

    void init()
    {
        base.emplace();
        QVERIFY(base->isValid());
        helpPath = base->filePath("DirectoryListHelp.txt");
        writeFile(helpPath, "one\r\ntwo\r\nthree\r\n");
        QVERIFY(QDir::setCurrent(base->path()));
        messages.emplace();
        clock.time = QDateTime(QDate(2026, 12, 13), QTime(15, 7));
        windows.emplace(*messages, dialog, clock);
        QVERIFY(showAndActivate(&windows->mainWindow()));
    }

    void cleanup()
    {
        windows.reset();
        QDir::setCurrent(originalDirectory);
    }

    void firstShowing_replacesTheStoredTextByTheWorkingDirectory()
    {
        ModalMessageBox fresh;
        ProgramWindows other(fresh, dialog, clock);
        QCOMPARE(other.mainWindow().baseDirectory(), QString("Text1"));
        QVERIFY(showAndActivate(&other.mainWindow()));
        QCOMPARE(other.mainWindow().baseDirectory(), base->path());
    }

    void returnToMainWindow_activatesItAgain()
    {
        openHelp();
        writeFile(base->filePath("new.txt"), "x");
        QVERIFY(showAndActivate(&windows->mainWindow()));
        const auto* files = windows->mainWindow().findChild<FileListBox*>("File1");
        QVERIFY(files->entries().toStrings().contains("new.txt"));
    }

    void help_showsTheLinesOnce_howeverOftenItIsOpened()
    {
        openHelp();
        QCOMPARE(helpLines(), (QStringList{"one", "two", "three"}));
        QVERIFY(showAndActivate(&windows->mainWindow()));
        openHelp();
        QCOMPARE(helpLines(), (QStringList{"one", "two", "three"}));
        QCOMPARE(windows->helpViewer().windowTitle(), QString("Directory Transfer Help"));
    }

    void windows_keepTheirSizesAndKeyboardOrder()
    {
        openEditor();
        DirectoryListHelp& viewer = windows->helpViewer();
        QCOMPARE(viewer.size(), twipsSize(9870, 5505));
        QCOMPARE(viewer.minimumSize(), viewer.maximumSize());
        ZembrikHelpEdit& editor = windows->helpEditor();
        QCOMPARE(editor.size(), twipsSize(10620, 5160));
        QVERIFY(editor.minimumSize() != editor.maximumSize());
        QCOMPARE(QApplication::focusWidget(), textDisplay());
        QTest::keyClick(textDisplay(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("cmdSave"));
        QCOMPARE(textDisplay()->toPlainText(), QString("one\ntwo\nthree"));
    }

    void help_missingFile_showsEmptyList()
    {
        QVERIFY(QFile::remove(helpPath));
        openHelp();
        QCOMPARE(helpLines(), QStringList());
    }

    void editor_loadsTheFileAndSavesWithEscape()
    {
        openEditor();
        ZembrikHelpEdit& editor = windows->helpEditor();
        QCOMPARE(editor.windowTitle(), "Help Edit  " + helpPath);
        QCOMPARE(textDisplay()->toPlainText(), QString("one\ntwo\nthree"));
        QTest::keyClicks(textDisplay(), "zero ");
        QTest::keyClick(textDisplay(), Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray("zero one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(editor.windowTitle(), "Help Edit " + helpPath + " - Saved 03:07 PM");
        QVERIFY(showAndActivate(&windows->helpViewer()));
        QCOMPARE(helpLines(), (QStringList{"zero one", "two", "three"}));
    }

    void editor_unsavedEdits_surviveASwitchToTheViewerAndBack()
    {
        openEditor();
        QTest::keyClicks(textDisplay(), "draft ");
        QVERIFY(showAndActivate(&windows->helpViewer()));
        QVERIFY(showAndActivate(&windows->helpEditor()));
        QCOMPARE(textDisplay()->toPlainText(), QString("draft one\ntwo\nthree"));
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
    }

    void editor_savedText_isReloadedOnReturn()
    {
        openEditor();
        QTest::mouseClick(windows->helpEditor().findChild<QWidget*>("cmdSave"), Qt::LeftButton);
        writeFile(helpPath, "changed elsewhere\r\n");
        QVERIFY(showAndActivate(&windows->helpViewer()));
        QVERIFY(showAndActivate(&windows->helpEditor()));
        QCOMPARE(textDisplay()->toPlainText(), QString("changed elsewhere"));
    }

    void editor_fileTooLarge_isRefusedOnceAndKeepsTheText()
    {
        ModalMessageBox modal;
        ProgramWindows program(modal, dialog, clock);
        QVERIFY(showAndActivate(&program.mainWindow()));
        QVERIFY(showAndActivate(&program.helpViewer()));
        writeFile(helpPath, QByteArray(65001, 'x'));
        QVERIFY(showAndActivate(&program.helpEditor()));
        QTRY_COMPARE(modal.shown.size(), 1);
        QTest::qWait(50);
        QCOMPARE(modal.shown.size(), 1);
        QCOMPARE(modal.shown.first().prompt, QString("The file is too large to open."));
        QCOMPARE(modal.shown.first().flags, 0);
        QCOMPARE(modal.shown.first().title, QString());
        QCOMPARE(program.helpEditor().windowTitle(), "Help Edit  " + helpPath);

        auto* text = program.helpEditor().findChild<QPlainTextEdit*>("TextDisplay");
        QCOMPARE(text->toPlainText(), QString());
        QTest::keyClicks(text, "short");
        QTest::keyClick(text, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray("short\r\n"));
    }

    void editor_missingFile_loadsEmptyAndSaveCreatesIt()
    {
        QVERIFY(QFile::remove(helpPath));
        openEditor();
        QCOMPARE(textDisplay()->toPlainText(), QString());
        QTest::keyClicks(textDisplay(), "new help");
        QTest::keyClick(textDisplay(), Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray("new help\r\n"));
    }

    void editor_failedSave_saysWhyAndKeepsTheEarlierFile()
    {
        openEditor();
        QTest::keyClicks(textDisplay(), QString(200, 'y'));
        {
            const FileSizeLimit limit(32);
            QTest::keyClick(textDisplay(), Qt::Key_Escape);
        }
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains(helpPath));
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(windows->helpEditor().windowTitle(), "Help Edit  " + helpPath + " - Not saved");
    }

    void about_showsTheProjectDescription()
    {
        writeFile(base->filePath("Zembrik.vbp"), "Title=\"Zembrik Transfer\"\r\nMajorVer=2\r\n");
        windows->mainWindow().findChild<QAction*>("mnuAbout")->trigger();
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().prompt, QString("MajorVer=2\n\r"));
        QCOMPARE(messages->shown.first().title,
                 QString("This Software Title=\"Zembrik Transfer\""));
    }

private:
    void openHelp()
    {
        windows->mainWindow().findChild<QAction*>("mnuHelp")->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&windows->helpViewer()));
    }

    void openEditor()
    {
        openHelp();
        QTest::mouseClick(windows->helpViewer().findChild<ClickableLabel*>("EditHelp"),
                          Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(&windows->helpEditor()));
    }

    QStringList helpLines()
    {
        return windows->helpViewer().findChild<ListBox*>("lstHelp")->entries().toStrings();
    }

    QPlainTextEdit* textDisplay()
    {
        return windows->helpEditor().findChild<QPlainTextEdit*>("TextDisplay");
    }

    QString originalDirectory;
    std::optional<QTemporaryDir> base;
    QString helpPath;
    std::optional<ScriptedMessageBox> messages;
    ScriptedSaveDialog dialog;
    FixedClock clock;
    std::optional<ProgramWindows> windows;
};

QTEST_MAIN(HelpWindowsTest)
#include "tst_help_windows.moc"
