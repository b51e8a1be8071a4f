#include "controls/controls.h"
#include "directory_tree/directory_tree.h"
#include "files/file_names.h"
#include "files/name_codec.h"
#include "files/textfile.h"
#include "list_boxes/file_list_box.h"
#include "list_boxes/line_widths.h"
#include "main_window/directory_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/windows.h"
#include "window_runtime/busy_work.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

// The main window over a small tree:
//   start/            the working directory
//   start/docs/       a.txt b.txt c.TXT d.text e.tx txt .hidden caf\xe9.txt sub/
//   start/empty/
class DirectoryTransferTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { originalDirectory = QDir::currentPath(); }

    void init()
    {
        root.emplace();
        QVERIFY(root->isValid());
        start = QDir(root->path()).filePath("start");
        docs = start + "/docs";
        QVERIFY(QDir().mkpath(docs + "/sub"));
        QVERIFY(QDir().mkpath(start + "/empty"));
        for (const char* name : {"a.txt", "b.txt", "c.TXT", "d.text", "e.tx", "txt", ".hidden"})
            writeFile(docs + "/" + name, "x");
        writeRawFile(encodeBytes(docs) + "/caf\xe9.txt", "x");
        QVERIFY(QDir::setCurrent(start));

        messages.emplace();
        dialog.emplace();
        window.emplace(*messages, *dialog);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*window));
        window->activate();
        QVERIFY(waitForTreeReads(treeModel())); // the way to the start is shown
    }

    void cleanup()
    {
        window.reset();
        QDir::setCurrent(originalDirectory);
        removeTree(root->path());
    }

    void window_hasItsCaptionAndFixedClientArea()
    {
        QCOMPARE(window->windowTitle(), QString("Zembrik Transfer"));
        QCOMPARE(window->centralWidget()->size(), twipsSize(11085, 5265));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->size(), window->minimumSize());
    }

    void keyboard_f1OpensHelp_andCtrlSSavesTheList()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QSignalSpy help(&*window, &DirectoryTransfer::helpRequested);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(help.size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialog->setups.size(), 1);
        QCOMPARE(menuCommand("mnuHelp")->text(), QString("Help"));
    }

    void controls_standWhereTheWindowPlacesThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Label2") << "Label2" << twipsRect(120, 480, 1335, 255) << "Directory Path";
        QTest::newRow("Label1") << "Label1" << twipsRect(7320, 480, 1095, 255) << "All Files List";
        QTest::newRow("Dir1") << "Dir1" << twipsRect(120, 720, 3500, 4365) << "";
        QTest::newRow("File1") << "File1" << twipsRect(3720, 720, 3500, 4380) << "";
        QTest::newRow("lstAllFiles") << "lstAllFiles" << twipsRect(7320, 720, 3500, 4350) << "";
        // Captions that need more room than laid out may grow to the right.
        QTest::newRow("Label5") << "Label5" << twipsRect(120, 120, 4215, 195)
                                << "File Extension To Transfer to All Files List or blank for all ";
        QTest::newRow("Label3") << "Label3" << twipsRect(3720, 480, 1815, 255)
                                << "Selected Directory Files";
        QTest::newRow("txtExt") << "txtExt" << twipsRect(4320, 120, 735, 285) << "";
        QTest::newRow("ChkAddFiles")
            << "ChkAddFiles" << twipsRect(5400, 120, 1935, 195) << "Do Not Add More Files";
        QTest::newRow("chkNoDirectories") << "chkNoDirectories" << twipsRect(7680, 120, 2175, 195)
                                          << "Do Not Include Directories";
    }

    void controls_standWhereTheWindowPlacesThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control);
        const QRect actual = control->geometry();
        QCOMPARE(actual.top(), place.top());
        QCOMPARE(actual.height(), place.height());
        QVERIFY(actual.left() >= place.left());
        QVERIFY(actual.width() >= place.width());
        QVERIFY2(actual.right() < window->centralWidget()->width(), "inside the client area");
        if (caption.isEmpty())
            return;
        const QString shown = control->property("text").toString();
        QCOMPARE(shown, caption);
        QVERIFY2(control->sizeHint().width() <= actual.width(), "caption is not cut off");
    }

    void checkBoxes_startUncheckedWithCaptionOnTheLeft()
    {
        for (const char* name : {"ChkAddFiles", "chkNoDirectories"}) {
            auto* box = window->findChild<QCheckBox*>(name);
            QCOMPARE(box->checkState(), Qt::Unchecked);
            QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
        }
        QCOMPARE(control<QLineEdit>("txtExt")->text(), QString());
    }

    void menuBar_holdsTheFourCommandsInOrder()
    {
        QStringList captions;
        for (QAction* action : window->menuBar()->actions()) {
            QVERIFY(!action->menu());
            captions.append(action->text());
        }
        QCOMPARE(captions,
                 (QStringList{"Save All Files List", "Clear All Files List", "Help", "About"}));
    }

    void keyboard_startsInFileListAndTabsInOrder()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("File1"));
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            order.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"File1", "Dir1", "lstAllFiles", "ChkAddFiles", "txtExt",
                                     "chkNoDirectories"}));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("File1"));
    }

    void keyboard_f10EntersTheMenuBar_arrowsAndEnterChooseACommand()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QWidget* before = QApplication::focusWidget();
        QSignalSpy cleared(menuCommand("mnuClearAllFilesList"), &QAction::triggered);
        QTest::keyClick(before, Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), window->menuBar());
        QTest::keyClick(window->menuBar(), Qt::Key_Right);
        QTest::keyClick(window->menuBar(), Qt::Key_Return);
        QCOMPARE(cleared.size(), 1);
        QTest::keyClick(before, Qt::Key_F10);
        QTest::keyClick(window->menuBar(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    void activation_setsTheBaseDirectoryAndListsItsFiles()
    {
        QDir::setCurrent(originalDirectory); // the list keeps the directory it was started in
        QCOMPARE(window->baseDirectory(), start);
        QCOMPARE(control<QLineEdit>("txtThisPath")->isVisible(), false);
        writeFile(start + "/new.txt", "x");
        window->activate();
        QCOMPARE(control<FileListBox>("File1")->entries().toStrings(), QStringList{"new.txt"});
    }

    void directoryList_opensOnDoubleClick_andTheBaseDirectoryFollowsOnActivation()
    {
        clickDirectory(docs);
        QCOMPARE(window->baseDirectory(), start); // a click only browses
        auto* tree = control<DirectoryTree>("Dir1");
        const QModelIndex index = tree->currentIndex();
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
        QCOMPARE(
            list->entries().toStrings(),
            (QStringList{docs, "a.txt", "b.txt", QString("caf") + QChar(0xDCE9) + ".txt", "txt"}));
        QCOMPARE(list->indexAt(QPoint(2, 2)).row(), 4);
        QVERIFY(messages->shown.isEmpty());
    }

    void transfer_checkBoxes_data()
    {
        QTest::addColumn<bool>("doNotAdd");
        QTest::addColumn<bool>("noDirectories");
        QTest::addColumn<bool>("addsDirectoryLine");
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
        QCOMPARE(control<FileListBox>("File1")->path(), start + "/empty");
        QCOMPARE(control<ListBox>("lstAllFiles")->entries().toStrings(), expected);
    }

    void transfer_sameDirectoryTwice_appendsTwice_andSpaceClicksTheCurrentOne()
    {
        clickDirectory(start + "/empty");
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
        QVERIFY(QDir().rmdir(gone));
        clickRow(row);
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains(gone));
        QVERIFY(messages->shown.first().prompt.contains("No such file"));
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 0);
        // Known to be gone, it leaves the tree.
        const auto* tree = control<DirectoryTree>("Dir1");
        QCOMPARE(tree->currentDirectory(), start);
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
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 4);
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.startsWith("2 file names were left out"));
    }

    void transfer_ofManyFiles_appendsEveryLineInOrder()
    {
        const QStringList names = createManyFiles(40000);
        clickDirectory(many());
        const QStringList lines = control<ListBox>("lstAllFiles")->entries().toStrings();
        QCOMPARE(lines.size(), 40001);
        QCOMPARE(lines, QStringList{many()} + names);
        QCOMPARE(control<ListBox>("lstAllFiles")->topIndex(), 40000);
        // The list keeps them once File1 shows another directory.
        clickDirectory(docs);
        QCOMPARE(control<ListBox>("lstAllFiles")->entries().toStrings(),
                 lines + QStringList{docs} + control<FileListBox>("File1")->entries().toStrings());
    }

    // Both lists scroll sideways to the end of their widest name, the All
    // Files List measuring what File1 measured already where it takes every name.
    void transfer_rowsAreAsWideAsTheirWidestName_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("every name") << "";
        QTest::newRow("by extension") << "txt";
    }

    void transfer_rowsAreAsWideAsTheirWidestName()
    {
        QFETCH(QString, extension);
        const QString folder = start + "/wide";
        QVERIFY(QDir().mkdir(folder));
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
                QVERIFY2(text + rowTextMargins(list) <= list->visualRect(index).width(),
                         qPrintable(QString(name) + ": " + list->list(row) + " is cut off"));
            }
        }
    }

    void clicksAndCommandsDuringALongTransfer_areHandledAfterIt_inOrder()
    {
        const QStringList names = createManyFiles(40000);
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
        QTRY_VERIFY(QFile::exists(*dialog->choice));
        QVERIFY(arrivedWhileBusy);
        const QStringList once = QStringList{many()} + names;
        QCOMPARE(control<ListBox>("lstAllFiles")->entries().toStrings(), once + once);
        QCOMPARE(readAllLines(*dialog->choice).value(), once + once);
    }

    void fileList_keepsAListingWhileItsDirectoryIsUnchanged_andReadsAChangedOne()
    {
        // Only a directory that has not changed for a while gives a reliable stamp.
        QTRY_VERIFY_WITH_TIMEOUT(stampIsSettled(fileStamp(docs)), 3000);
        auto* files = control<FileListBox>("File1");
        const auto shows = [&] {
            const FileListBox::Shown shown = files->setPath(docs);
            return shown.ending == busy::Ending::Answered && !shown.failure;
        };
        QVERIFY(shows());
        QSignalSpy reread(files->model(), &QAbstractItemModel::modelReset);
        QVERIFY(shows());
        QCOMPARE(reread.size(), 0);
        writeFile(docs + "/new.txt", "x");
        QVERIFY(shows());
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
        QCOMPARE(readFile(*dialog->choice), docsBytes +
                                                "\r\na.txt\r\nb.txt\r\ncaf\xe9.txt\r\ntxt\r\n" +
                                                encodeBytes(start) + "/empty\r\n");
        menuCommand("mnuClearAllFilesList")->trigger();
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 0);
        menuCommand("mnuClearAllFilesList")->trigger();
        QCOMPARE(control<ListBox>("lstAllFiles")->listCount(), 0);
    }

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

private:
    template <typename Control> Control* control(const char* name) const
    {
        auto* found = window->findChild<Control*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QAction* menuCommand(const char* name) const { return control<QAction>(name); }

    // A point on the row's name: its rectangle runs on to the end of the
    // column, which may lie beyond the view.
    static QPoint onName(const DirectoryTree* tree, const QModelIndex& index)
    {
        const QRect row = tree->visualRect(index);
        return QPoint(row.left() + 6, row.center().y());
    }

    QString many() const { return start + "/many"; }

    // Files named so that their display order is their creation order.
    QStringList createManyFiles(int count)
    {
        const QByteArray folder = encodeBytes(many());
        if (::mkdir(folder.constData(), 0755) != 0)
            qFatal("cannot make %s", folder.constData());
        QStringList names;
        for (int i = 0; i < count; ++i) {
            const QByteArray name = "f" + QByteArray::number(i).rightJustified(6, '0') + ".dat";
            writeRawFile(folder + '/' + name, "");
            names.append(QString::fromLatin1(name));
        }
        window->activate(); // the tree shows the new directory
        if (!waitForTreeReads(treeModel()))
            qFatal("the tree did not read the new directory");
        return names;
    }

    DirectoryTreeModel& treeModel()
    {
        return *static_cast<DirectoryTreeModel*>(control<DirectoryTree>("Dir1")->model());
    }

    void clickDirectory(const QString& path)
    {
        const QModelIndex index = revealInTree(treeModel(), path);
        QCOMPARE(treeModel().pathOf(index), path);
        clickRow(index);
    }

    // A click on a row the tree shows already.
    void clickRow(const QModelIndex& index)
    {
        auto* tree = control<DirectoryTree>("Dir1");
        const QString path = treeModel().pathOf(index);
        tree->expand(index.parent());
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onName(tree, index));
        if (QFileInfo::exists(path)) // one that is gone leaves the tree
            QCOMPARE(tree->currentDirectory(), path);
    }

    QString originalDirectory;
    std::optional<QTemporaryDir> root;
    QString start;
    QString docs;
    std::optional<ScriptedMessageBox> messages;
    std::optional<ScriptedSaveDialog> dialog;
    std::optional<DirectoryTransfer> window;
};

QTEST_MAIN(DirectoryTransferTest)
#include "tst_directory_transfer.moc"
