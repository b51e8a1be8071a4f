/*
 * Tests DirectoryTransfer through its named controls: the Dir1 tree, the File1 file list, the
 * lstAllFiles list, the txtExt filter, two check boxes and the menu commands. A click on a tree
 * row browses that directory. File1 then shows its files, and the transfer appends the directory
 * line and the chosen names to lstAllFiles. The tests cover extension filtering, the check boxes,
 * vanished directories, names with line breaks, very large listings, row widths, and input that
 * arrives during a busy transfer. They also cover File1's reuse of an unchanged listing, saving
 * and clearing, and a click made where no thread can start.
 */
#include "directory_tree/directory_tree.h"
#include "files/name_codec.h"
#include "files/textfile.h"
#include "list_boxes/file_list_box.h"
#include "tests/main_window/transfer_window_test.h"
#include "tests/support/fixtures.h"
#include "tests/support/off_window_thread.h"
#include "tests/support/windows.h"
#include "window_runtime/busy_work.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

// A click on a directory shows its files and appends them to the list; the
// list is saved and cleared.
class DirectoryTransferTest : public TransferWindowTest {
    Q_OBJECT

private slots:
    void activation_setsTheBaseDirectoryAndListsItsFiles()
    {
        // Leaving start shows that baseDirectory keeps the directory the window was started in,
        // not the current path.
        QDir::setCurrent(originalDirectory); // the list keeps the directory it was started in
        QCOMPARE(window->baseDirectory(), start);
        QCOMPARE(control<QLineEdit>("txtThisPath")->isVisible(), false);
        writeFile(start + "/new.txt", "x");
        window->activate();
        // Only new.txt appears: start otherwise holds just the docs and empty folders, and File1
        // lists files alone.
        QCOMPARE(control<FileListBox>("File1")->entries().toStrings(), QStringList{"new.txt"});
    }

    void directoryList_opensOnDoubleClick_andTheBaseDirectoryFollowsOnActivation()
    {
        clickDirectory(docs);
        QCOMPARE(window->baseDirectory(), start); // a click only browses
        auto* tree = control<DirectoryTree>("Dir1");
        const QModelIndex index = tree->currentIndex();
        // A double click opens the directory; the base directory moves to docs only on the
        // following activate.
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onName(tree, index));
        QCOMPARE(tree->path(), docs);
        QVERIFY(tree->isExpanded(tree->currentIndex()));
        window->activate();
        QCOMPARE(window->baseDirectory(), docs);
        QCOMPARE(tree->currentDirectory(), docs);
    }

    void fileList_showsFilesOnly_withoutDotFiles_byteExact()
    {
        clickDirectory(docs);
        const QStringList files = control<FileListBox>("File1")->entries().toStrings();
        // .hidden and the sub folder are left out. The raw-byte name comes back with QChar 0xDCE9
        // in place of its fourth byte, and the next check shows encodeBytes restores the exact
        // bytes written.
        QCOMPARE(files,
                 (QStringList{"a.txt", "b.txt", "c.TXT", QString("caf") + QChar(0xDCE9) + ".txt",
                              "d.text", "e.tx", "txt"}));
        QCOMPARE(encodeBytes(files[3]), QByteArray("caf\xe9.txt"));
    }

    void transfer_extension_takesMatchingNamesAndScrollsToTheEnd()
    {
        control<QLineEdit>("txtExt")->setText("txt");
        clickDirectory(docs);
        auto* list = control<ListBox>("lstAllFiles");
        // With txt, the match is case-sensitive: c.TXT, d.text and e.tx are left out, while the
        // bare name txt is taken. The directory line comes first.
        QCOMPARE(
            list->entries().toStrings(),
            (QStringList{docs, "a.txt", "b.txt", QString("caf") + QChar(0xDCE9) + ".txt", "txt"}));
        // The row at the viewport's top-left is 4, the last of five lines, so the list scrolled to
        // its end.
        QCOMPARE(list->indexAt(QPoint(2, 2)).row(), 4);
        QVERIFY(messages->shown.isEmpty());
    }

    void transfer_checkBoxes_data()
    {
        QTest::addColumn<bool>("doNotAdd");
        QTest::addColumn<bool>("noDirectories");
        QTest::addColumn<bool>("addsDirectoryLine");
        // Only with both boxes unchecked is the directory line added; empty has no files, so that
        // line is all the transfer could add.
        QTest::newRow("both unchecked") << false << false << true;
        QTest::newRow("no directories") << false << true << false;
        QTest::newRow("do not add") << true << false << false;
    }

    void transfer_checkBoxes()
    {
        QFETCH(bool, doNotAdd);
        QFETCH(bool, noDirectories);
        QFETCH(bool, addsDirectoryLine);
        const QStringList expected =
            addsDirectoryLine ? QStringList{start + "/empty"} : QStringList{};
        control<QCheckBox>("ChkAddFiles")->setChecked(doNotAdd);
        control<QCheckBox>("chkNoDirectories")->setChecked(noDirectories);
        clickDirectory(start + "/empty");
        // File1 moves to the directory even when the transfer adds nothing to the list.
        QCOMPARE(control<FileListBox>("File1")->path(), start + "/empty");
        QCOMPARE(control<ListBox>("lstAllFiles")->entries().toStrings(), expected);
    }

    void transfer_sameDirectoryTwice_appendsTwice_andSpaceClicksTheCurrentOne()
    {
        clickDirectory(start + "/empty");
        // Space on the tree clicks the current row again, and the second transfer appends the same
        // line again rather than skipping a duplicate.
        QTest::keyClick(control<QWidget>("Dir1"), Qt::Key_Space);
        QCOMPARE(control<ListBox>("lstAllFiles")->entries().toStrings(),
                 (QStringList{start + "/empty", start + "/empty"}));
    }

    void transfer_unreadableDirectory_saysWhyAndAddsNothing()
    {
        const QString gone = start + "/gone";
        QVERIFY(QDir().mkdir(gone));
        window->activate(); // the tree shows it
        QVERIFY(waitForTreeReads(treeModel()));
        const QModelIndex row = treeModel().nearestIndexForPath(gone);
        QCOMPARE(treeModel().pathOf(row), gone);
        // Removed after the tree has read it, so the click reaches a row whose directory no longer
        // exists.
        QVERIFY(QDir().rmdir(gone));
        clickRow(row);
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains(gone));
        QVERIFY(messages->shown.first().prompt.contains("No such file"));
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 0);
        // Known to be gone, it leaves the tree.
        const auto* tree = control<DirectoryTree>("Dir1");
        // The tree falls back to start, the parent of the vanished directory.
        QCOMPARE(tree->currentDirectory(), start);
        // A recursive search by tooltip from the first row finds no row whose tooltip equals the
        // removed path.
        QVERIFY(!tree->model()
                     ->match(tree->model()->index(0, 0), Qt::ToolTipRole, gone, 1,
                             Qt::MatchExactly | Qt::MatchRecursive)
                     .size());
    }

    void transfer_namesWithLineBreaks_areLeftOutWithOneMessage()
    {
        writeFile(docs + "/two\nlines.txt", "x");
        writeFile(docs + "/more\nlines.txt", "x");
        control<QCheckBox>("chkNoDirectories")->setChecked(true);
        control<QLineEdit>("txtExt")->setText("txt");
        clickDirectory(docs);
        // Four lines: a.txt, b.txt, the raw-byte name and txt. No directory line is added, and
        // both names holding line breaks are left out under a single message that counts them.
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 4);
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.startsWith("2 file names were left out"));
    }

    void transfer_ofManyFiles_appendsEveryLineInOrder()
    {
        const QStringList names = createManyFiles(40000);
        clickDirectory(many());
        const QStringList lines = control<ListBox>("lstAllFiles")->entries().toStrings();
        // 40001 is the directory line plus the 40000 names, compared in creation order.
        QCOMPARE(lines.size(), 40001);
        QCOMPARE(lines, QStringList{many()} + names);
        // A top index of 40000 puts the last line at the top, so the list scrolled to its end.
        QCOMPARE(control<ListBox>("lstAllFiles")->topIndex(), 40000);
        // The list keeps them once File1 shows another directory.
        clickDirectory(docs);
        // The second click appends the docs line and every file File1 lists, after the earlier
        // lines, which stay untouched.
        QCOMPARE(control<ListBox>("lstAllFiles")->entries().toStrings(),
                 lines + QStringList{docs} + control<FileListBox>("File1")->entries().toStrings());
    }

    // Both lists scroll sideways to the end of their widest name, the All
    // Files List measuring what File1 measured already where it takes every name.
    void transfer_rowsAreAsWideAsTheirWidestName_data()
    {
        QTest::addColumn<QString>("extension");
        // An empty extension takes every name, so lstAllFiles gets exactly the names File1
        // measured.
        QTest::newRow("every name") << "";
        QTest::newRow("by extension") << "txt";
    }

    void transfer_rowsAreAsWideAsTheirWidestName()
    {
        QFETCH(QString, extension);
        const QString folder = start + "/wide";
        QVERIFY(QDir().mkdir(folder));
        // Three names whose widest rendering differs: a long dotted name, a run of repeated
        // non-Latin characters and 45 wide letters.
        for (const QString& name :
             {QString("1.").repeated(60) + "txt",
              QString::fromUtf8("\xe6\x9d\xb1\xe4\xba\xac").repeated(9) + "txt",
              QString("W").repeated(45)})
            writeFile(folder + '/' + name, "");
        window->activate(); // the tree shows the new directory
        control<QLineEdit>("txtExt")->setText(extension);
        clickDirectory(folder);
        for (const char* name : {"File1", "lstAllFiles"}) {
            auto* list = control<ListBox>(name);
            const QFontMetricsF metrics(list->font());
            for (int row = 0; row < list->listCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const qreal text = metrics.horizontalAdvance(index.data().toString());
                // Each row's rectangle must hold the text's advance plus the row margins;
                // otherwise the row would cut the name off.
                QVERIFY2(text + rowTextMargins(list) <= list->visualRect(index).width(),
                         qPrintable(QString(name) + ": " + list->list(row) + " is cut off"));
            }
        }
    }

    void clicksAndCommandsDuringALongTransfer_areHandledAfterIt_inOrder()
    {
        const QStringList names = createManyFiles(40000);
        // The scripted save dialog answers with this path, so the queued save writes there.
        dialog->choice = QDir(root->path()).filePath("FileList.txt");
        bool arrivedWhileBusy = false;
        const QModelIndex row = revealInTree(treeModel(), many());
        // Arrives while the first transfer is under way, as input queued meanwhile does.
        QTimer::singleShot(0, this, [&] {
            arrivedWhileBusy = busy::active();
            QTest::keyClick(control<QWidget>("Dir1"), Qt::Key_Space); // the same directory
            menuCommand("mnuTransferDirectoryListing")->trigger();
        });
        clickRow(row);
        // The file appears only once the queued save has run, after the repeated transfer.
        QTRY_VERIFY(QFile::exists(*dialog->choice));
        QVERIFY(arrivedWhileBusy);
        const QStringList once = QStringList{many()} + names;
        // The queued Space transfer ran before the save, so both the list and the saved file hold
        // the listing twice.
        QCOMPARE(control<ListBox>("lstAllFiles")->entries().toStrings(), once + once);
        const QString saved = *dialog->choice;
        // The saved file is read off the window's thread, and value() takes the lines from the
        // result.
        QCOMPARE(offWindowThread([saved] { return readAllLines(saved).value(); }), once + once);
    }

    void fileList_keepsAListingWhileItsDirectoryIsUnchanged_andReadsAChangedOne()
    {
        // Only a directory that has not changed for a while gives a reliable stamp.
        QTRY_VERIFY_WITH_TIMEOUT(
            offWindowThread([this] { return stampIsSettled(fileStamp(docs)); }), 3000);
        auto* files = control<FileListBox>("File1");
        const auto shows = [&] {
            // A listing counts as shown only when setPath ended Answered with no failure.
            const FileListBox::Shown shown = files->setPath(docs);
            return shown.ending == busy::Ending::Answered && !shown.failure;
        };
        QVERIFY(shows());
        QSignalSpy reread(files->model(), &QAbstractItemModel::modelReset);
        QVERIFY(shows());
        // Showing the same unchanged directory again resets no model, so the earlier listing was
        // kept.
        QCOMPARE(reread.size(), 0);
        writeFile(docs + "/new.txt", "x");
        QVERIFY(shows());
        // The new file changes the directory, and exactly one reset reads the listing afresh.
        QCOMPARE(reread.size(), 1);
        QVERIFY(files->entries().toStrings().contains("new.txt"));
    }

    void saveAndClear_writeTheListThenEmptyIt()
    {
        control<QLineEdit>("txtExt")->setText("txt");
        clickDirectory(docs);
        clickDirectory(start + "/empty");
        dialog->choice = QDir(root->path()).filePath("FileList.txt");
        menuCommand("mnuTransferDirectoryListing")->trigger();
        const QByteArray docsBytes = encodeBytes(docs);
        // Each line ends in CRLF, and names are written as raw bytes. The file holds the docs
        // line, its four txt names, then the empty folder's line.
        QCOMPARE(readFile(*dialog->choice), docsBytes +
                                                "\r\na.txt\r\nb.txt\r\ncaf\xe9.txt\r\ntxt\r\n" +
                                                encodeBytes(start) + "/empty\r\n");
        menuCommand("mnuClearAllFilesList")->trigger();
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 0);
        // Clearing a list that is already empty leaves it empty.
        menuCommand("mnuClearAllFilesList")->trigger();
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 0);
    }

    // Where no thread can be made (a limit of processes is reached), a click
    // fails with a message instead of reading on the window's thread, and the
    // window handles the next command.
    void transfer_withoutAThread_saysSo_andTheNextCommandRuns()
    {
        const QModelIndex row = revealInTree(treeModel(), docs);
        QVERIFY(waitForTreeReads(treeModel()));
        // A line added beforehand lets the check below tell that the failed click added nothing.
        control<ListBox>("lstAllFiles")->addItems(LineList::fromStrings({"kept"}));
        const int status = runAsUnprivileged([&] {
            // A process limit of zero means no new thread can be made for the unprivileged user.
            const rlimit none{0, 0};
            if (::setrlimit(RLIMIT_NPROC, &none) != 0)
                return 10;
            control<DirectoryTree>("Dir1")->clickRow(row);
            // Each failed check returns its own status, so the comparison below tells which one
            // failed.
            if (messages->shown.size() != 1 || !messages->shown[0].prompt.contains('"' + docs) ||
                !messages->shown[0].prompt.contains("could not start"))
                return 11;
            if (control<ListBox>("lstAllFiles")->listCount() != 1)
                return 12; // nothing added, nothing read here
            menuCommand("mnuClearAllFilesList")->trigger();
            return control<ListBox>("lstAllFiles")->listCount() == 0 ? 0 : 13;
        });
        QCOMPARE(status, 0);
    }
};

QTEST_MAIN(DirectoryTransferTest)
#include "tst_directory_transfer.moc"
