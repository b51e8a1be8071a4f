#include "directory_tree/directory_tree.h"
#include "files/name_codec.h"
#include "list_boxes/file_list_box.h"
#include "main_window/directory_transfer.h"
#include "tests/main_window/transfer_window_test.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/windows.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTest>

#include <sys/stat.h>

// The main window started deep down, below a directory that cannot be
// listed, or in a working directory that is gone.
class TransferStartTest : public TransferWindowTest {
    Q_OBJECT

private slots:
    // Started twelve levels down, keys in the directory list act on the row
    // that is current, as near the top: Right moves into the start directory's
    // first subdirectory where the style steps into children, else stays.
    void keys_twelveLevelsDown_transferTheRowThatIsCurrent_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("movedTo"); // stepping into children, and not
        QTest::newRow("Space Right Space")
            << QList<int>{Qt::Key_Space, Qt::Key_Right, Qt::Key_Space}
            << QStringList{"/l11/l12 here.txt /l11/l12/child inside.txt",
                           "/l11/l12 here.txt /l11/l12 here.txt"};
        QTest::newRow("Right Space")
            << QList<int>{Qt::Key_Right, Qt::Key_Space}
            << QStringList{"/l11/l12/child inside.txt", "/l11/l12 here.txt"};
        QTest::newRow("Up Space Down Space")
            << QList<int>{Qt::Key_Up, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space}
            << QStringList{"/l11 /l11/l12 here.txt", "/l11 /l11/l12 here.txt"};
    }

    void keys_twelveLevelsDown_transferTheRowThatIsCurrent()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, movedTo);
        const QString tenLevels = start + "/l01/l02/l03/l04/l05/l06/l07/l08/l09/l10";
        const QString base = tenLevels + "/l11";
        QVERIFY(QDir().mkpath(base + "/l12/child"));
        writeFile(base + "/l12/here.txt", "x");
        writeFile(base + "/l12/child/inside.txt", "x");
        QVERIFY(QDir::setCurrent(base + "/l12"));
        ScriptedMessageBox startedMessages;
        DirectoryTransfer started(startedMessages, *dialog);
        QVERIFY(showAndActivate(&started));
        started.activate();
        auto* tree = started.findChild<DirectoryTree*>("Dir1");
        QVERIFY(waitForTreeReads(*static_cast<DirectoryTreeModel*>(tree->model())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tree);
        for (const int key : keys)
            QTest::keyClick(tree, Qt::Key(key));
        const bool stepsIntoChildren =
            tree->style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren);
        const QString expected = movedTo[stepsIntoChildren ? 0 : 1];
        QTRY_COMPARE(started.findChild<ListBox*>("lstAllFiles")->entries().toStrings().join(' '),
                     QString(expected).replace("/l11", tenLevels + "/l11"));
    }

    // Started, as an ordinary user, below a directory that user may pass
    // through but not list (mode 111), or not even enter (000, entered
    // before): the way down is shown, the start directory is current and it
    // is the base directory. The modes hold for its owner too, so that they
    // stop a normal user running the test as they stop nobody.
    void start_belowADirectoryThatCannotBeListed_keepsTheWayAndTheBase_data()
    {
        QTest::addColumn<int>("ancestorMode");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("may pass through (111)") << 0111 << QStringList{"a.txt"};
        QTest::newRow("may not enter (000)") << 0000 << QStringList{};
    }

    void start_belowADirectoryThatCannotBeListed_keepsTheWayAndTheBase()
    {
        QFETCH(int, ancestorMode);
        QFETCH(QStringList, files);
        const QString locked = QDir(root->path()).filePath("locked");
        const QString work = locked + "/work";
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir().mkpath(locked + "/secret"));
        writeFile(work + "/a.txt", "x");
        QVERIFY(::chmod(encodeBytes(root->path()).constData(), 0755) == 0);
        QVERIFY(QDir::setCurrent(work)); // kept by the child, also where it drops to nobody
        QVERIFY(::chmod(encodeBytes(locked).constData(), ancestorMode) == 0);
        const int status = runAsUnprivileged([&] {
            ScriptedMessageBox childMessages;
            ScriptedSaveDialog childDialog;
            DirectoryTransfer started(childMessages, childDialog);
            started.activate();
            auto* tree = started.findChild<DirectoryTree*>("Dir1");
            const auto* model = static_cast<const DirectoryTreeModel*>(tree->model());
            if (!waitForTreeReads(*model))
                return 5;
            if (started.baseDirectory() != work || tree->currentDirectory() != work)
                return 1;
            if (model->rowCount(model->nearestIndexForPath(locked)) != 1) // "work" only
                return 2;
            if (started.findChild<FileListBox*>("File1")->entries().toStrings() != files)
                return 3;
            return childMessages.shown.isEmpty() ? 0 : 4;
        });
        ::chmod(encodeBytes(locked).constData(), 0755);
        QCOMPARE(status, 0);
    }

    void start_inAWorkingDirectoryThatIsGone_opensAtItsAncestorAndSaysSo()
    {
        const QString gone = start + "/gone";
        QVERIFY(QDir().mkpath(gone + "/deeper"));
        QVERIFY(QDir::setCurrent(gone + "/deeper"));
        QVERIFY(QDir().rmdir(gone + "/deeper"));
        QVERIFY(QDir().rmdir(gone));
        ScriptedMessageBox startMessages;
        DirectoryTransfer started(startMessages, *dialog);
        started.activate();
        QVERIFY(waitForTreeReads(
            *static_cast<DirectoryTreeModel*>(started.findChild<DirectoryTree*>("Dir1")->model())));
        started.activate();
        QCOMPARE(started.baseDirectory(), start);
        QCOMPARE(started.findChild<DirectoryTree*>("Dir1")->currentDirectory(), start);
        QCOMPARE(startMessages.shown.size(), 1);
        const QString said = startMessages.shown.first().prompt;
        QVERIFY2(said.contains(gone + "/deeper") && said.contains("no longer exists") &&
                     said.contains('"' + start + '"'),
                 qPrintable(said));
    }
};

QTEST_MAIN(TransferStartTest)
#include "tst_transfer_start.moc"
