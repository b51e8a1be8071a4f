#include "about/about_content.h"
#include "controls/dialog_folders.h"
#include "directory_tree/directory_tree.h"
#include "help/directory_list_help.h"
#include "list_boxes/file_list_box.h"
#include "list_boxes/list_box.h"
#include "main_window/directory_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/windows.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"
#include "window_runtime/jobs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

// The main window beside folders on a mount that answer slowly ("slow", in
// 0.4 s) or never ("dead", until the mount ends): the window starts, every
// wait can be left with Esc, and afterwards the rest works as before.
class SlowMountsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        escape.setSingleShot(true);
        escape.callOnTimeout(this, [this] { QTest::keyClick(tree(), Qt::Key_Escape); });
    }

    void init()
    {
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        backing.emplace();
        for (const char* folder : {"fast/sub", "slow", "dead", "quiet"})
            QVERIFY(QDir().mkpath(backing->filePath(folder)));
        for (const char* file :
             {"fast/a.txt", "fast/b.txt", "slow/s1.txt", "slow/s2.txt", "dead/never.txt",
              "quiet/DirectoryListHelp.txt", "quiet/Zembrik.vbp"})
            writeFile(backing->filePath(file), "x");
        mount.emplace(QStringList{"--slow=slow", "--delay=400", "--never=dead",
                                  "--never-read=quiet/DirectoryListHelp.txt",
                                  "--never-read=quiet/Zembrik.vbp"},
                      backing->path());
        QVERIFY2(mount->isMounted(), qPrintable(mount->errorString()));
        QVERIFY(QDir::setCurrent(mount->path("fast")));
        messages.emplace();
        dialog.emplace();
        window.emplace(*messages, *dialog);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*window));
        window->activate();
    }

    void cleanup()
    {
        escape.stop();
        window.reset();
        QDir::setCurrent(QDir::tempPath());
        mount.reset(); // every call still waiting on it fails now
        QTRY_COMPARE(jobs::unfinished(), 0);
        backing.reset();
    }

    void start_besideFoldersThatAnswerSlowlyOrNever_showsTheStartFolderAndItsFiles()
    {
        QCOMPARE(window->baseDirectory(), mount->path("fast"));
        QCOMPARE(files(), (QStringList{"a.txt", "b.txt"}));
        QTRY_COMPARE(tree()->currentDirectory(), mount->path("fast"));
        QTRY_VERIFY(row("slow").isValid() && row("dead").isValid());
        for (const char* name : {"slow", "dead"})
            tree()->scrollTo(row(name)); // painted, so that their marks are asked for
        tree()->viewport()->repaint();
        // A folder keeps its expand mark until it answers: the slow one has no
        // subfolder, and says so once it has answered; the dead one never does.
        QVERIFY(model().hasChildren(row("dead")));
        QTRY_VERIFY(!model().hasChildren(row("slow")));
        QVERIFY(model().hasChildren(row("dead")));
        QVERIFY(messages->shown.isEmpty());
    }

    // `*` opens every folder below a row: a folder that never answers stays
    // closed and keeps its expand mark (unknown is not empty), one that
    // answered with no subfolder loses it.
    void expandAll_keepsTheMarkOfAFolderThatNeverAnswers()
    {
        QTRY_VERIFY(row("dead").isValid() && row("slow").isValid());
        tree()->setCurrentIndex(model().nearestIndexForPath(mount->path()));
        QTest::keyClick(tree(), Qt::Key_Asterisk);
        QTRY_VERIFY(!model().hasChildren(row("slow")));
        QVERIFY(tree()->isExpanded(row("fast")));
        QVERIFY(!tree()->isExpanded(row("dead")));
        tree()->scrollTo(row("dead"));
        QVERIFY(drawsExpandMark(*tree(), row("dead")));
    }

    void slowFolder_isTransferredWhole()
    {
        QTRY_VERIFY(row("slow").isValid());
        click(row("slow"));
        QCOMPARE(allFiles(), (QStringList{mount->path("slow"), "s1.txt", "s2.txt"}));
    }

    // Each kind of wait on the dead folder, left with Esc: the program says
    // which folder did not answer, adds nothing, and goes on as before.
    void escape_leavesEachKindOfWait_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("click") << "click";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Right") << "right";
        QTest::newRow("save") << "save";
    }

    void escape_leavesEachKindOfWait()
    {
        QFETCH(QString, action);
        QTRY_VERIFY(row("dead").isValid());
        const QString dead = mount->path("dead");
        pressEscapeSoon();
        if (action == "click") {
            click(row("dead"));
        } else if (action == "save") {
            click(row("fast"));
            dialog->choice = dead + "/FileList.txt";
            window->findChild<QAction*>("mnuTransferDirectoryListing")->trigger();
        } else {
            tree()->setCurrentIndex(row("dead"));
            QTest::keyClick(tree(), action == "enter" ? Qt::Key_Return : Qt::Key_Right);
        }
        QTRY_COMPARE(messages->shown.size(), 1);
        const QString said = messages->shown.first().prompt;
        QVERIFY2(said.contains('"' + dead) && said.contains("did not answer"), qPrintable(said));
        QVERIFY(!allFiles().contains("never.txt"));
        QCOMPARE(tree()->path(), mount->path("fast"));
        // The rest goes on: another folder transfers.
        control<ListBox>("lstAllFiles")->clear();
        click(row("fast"));
        QCOMPARE(allFiles(), (QStringList{mount->path("fast"), "a.txt", "b.txt"}));
    }

    // The help text and the project description of a base directory whose
    // files are found but never read.
    void escape_leavesTheReadsOfHelpAndAbout()
    {
        const QString quiet = mount->path("quiet");
        DirectoryListHelp viewer([quiet]() -> const QString& { return quiet; }, {}, *messages);
        viewer.show();
        pressEscapeSoon();
        viewer.activate();
        pressEscapeSoon();
        showAbout(quiet, {}, *messages);
        QCOMPARE(messages->shown.size(), 2);
        for (const auto& [message, name] : {std::pair{messages->shown[0], "DirectoryListHelp.txt"},
                                            {messages->shown[1], "Zembrik.vbp"}})
            QVERIFY2(message.prompt.contains(quiet + "/" + name) &&
                         message.prompt.contains("did not answer"),
                     qPrintable(message.prompt));
    }

    // Clicks given while a slow folder is read are commands: each runs in its
    // turn with the extension and check boxes of its click, and typing and
    // check boxes act at once meanwhile.
    void clicksDuringASlowRead_runInOrder_withTheSettingsOfTheirClick()
    {
        QTRY_VERIFY(row("slow").isValid() && row("fast").isValid());
        auto* extension = control<QLineEdit>("txtExt");
        auto* noDirectories = control<QCheckBox>("chkNoDirectories");
        bool typedAtOnce = false;
        QTimer::singleShot(100, this, [&] {
            QTest::keyClicks(extension, "xyz");
            typedAtOnce = busy::active() && extension->text() == "xyz";
            click(row("fast"));
            extension->clear();
            QTest::mouseClick(noDirectories, Qt::LeftButton);
            click(row("slow"));
        });
        click(row("slow"));
        QVERIFY(typedAtOnce);
        QVERIFY(noDirectories->isChecked());
        const QString slow = mount->path("slow");
        QTRY_COMPARE(allFiles(), (QStringList{slow, "s1.txt", "s2.txt", mount->path("fast"),
                                              "s1.txt", "s2.txt"}));
        QVERIFY(messages->shown.isEmpty());
    }

    // A read of a folder that never answers is joined by the next click on
    // it: 300 clicks, each left with Esc, start one read, not 300.
    void clicksOnADeadFolder_eachLeftWithEscape_startOneRead()
    {
        QTRY_VERIFY(row("dead").isValid());
        const int jobsBefore = jobs::unfinished();
        for (int i = 0; i < 300; ++i) {
            QTimer::singleShot(0, tree(), [this] { QTest::keyClick(tree(), Qt::Key_Escape); });
            click(row("dead"));
        }
        QCOMPARE(messages->shown.size(), 300);
        QVERIFY(messages->shown.last().prompt.contains("did not answer"));
        // What stays under way: the read of the folder's files, and at most one
        // check of its expand mark, which the tree never starts twice. Reads of
        // folders that answer (the slow one's mark, painted meanwhile) end.
        QTRY_VERIFY2(jobs::unfinished() - jobsBefore <= 2,
                     qPrintable(QString::number(jobs::unfinished() - jobsBefore)));
        QVERIFY(!allFiles().contains("never.txt"));
    }

    // With the home folder on the dead folder: the dialog opens in the first
    // wanted folder that answered, and its side panel holds the root alone.
    void saveDialog_opensInAFolderThatAnswers()
    {
        const std::optional<DialogFolders> folders =
            checkDialogFolders({mount->path("dead"), mount->path("fast")}, mount->path("dead"));
        QVERIFY(folders);
        QCOMPARE(folders->opensIn, mount->path("fast"));
        QCOMPARE(folders->notAnswered, QStringList{mount->path("dead")});
        QVERIFY(!folders->homeAnswered);
        QCOMPARE(folders->sidePanel, QStringList{"/"});
    }

    // Esc leaves the wait for the folders the save dialog may touch.
    void saveDialog_escapeLeavesTheWaitForItsFolders()
    {
        escape.start(0); // fires within the wait
        QVERIFY(!checkDialogFolders({mount->path("dead")}, mount->path("dead")));
    }

    // A save given before a close still shows its dialog: a close given while
    // the dialog's folders are checked does not leave that wait, which ends
    // within 0.5 s by itself; the window closes afterwards.
    void saveDialog_aCloseLeavesNotTheWaitForItsFolders()
    {
        std::optional<DialogFolders> folders;
        commands::give([&] {
            QTimer::singleShot(0, &*window, [this] { window->close(); });
            folders =
                checkDialogFolders({mount->path("dead"), mount->path("fast")}, mount->path("dead"));
        });
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(folders);
        QCOMPARE(folders->opensIn, mount->path("fast"));
    }

private:
    template <typename Control> Control* control(const char* name) const
    {
        return window->findChild<Control*>(name);
    }
    DirectoryTree* tree() const { return control<DirectoryTree>("Dir1"); }
    DirectoryTreeModel& model() const { return *static_cast<DirectoryTreeModel*>(tree()->model()); }
    QStringList files() const { return control<FileListBox>("File1")->entries().toStrings(); }
    QStringList allFiles() const { return control<ListBox>("lstAllFiles")->entries().toStrings(); }

    // The row of a folder of the mount, once the tree shows it.
    QModelIndex row(const QString& name) const
    {
        const QString path = mount->path(name);
        const QModelIndex index = model().nearestIndexForPath(path);
        return model().pathOf(index) == path ? index : QModelIndex();
    }

    void click(const QModelIndex& index)
    {
        QVERIFY(index.isValid());
        tree()->scrollTo(index);
        const QRect rect = tree()->visualRect(index);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                          QPoint(rect.left() + 6, rect.center().y()));
    }

    // Esc, once the wait that the next action starts is under way.
    void pressEscapeSoon() { escape.start(300); }

    QTimer escape;
    std::optional<QTemporaryDir> backing;
    std::optional<FuseMount> mount;
    std::optional<ScriptedMessageBox> messages;
    std::optional<ScriptedSaveDialog> dialog;
    std::optional<DirectoryTransfer> window;
};

QTEST_MAIN(SlowMountsTest)
#include "tst_slow_mounts.moc"
