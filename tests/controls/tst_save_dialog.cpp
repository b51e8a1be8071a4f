#include "controls/dialog_wait.h"
#include "controls/folder_save_dialog.h"
#include "controls/save_dialog.h"
#include "files/line_chain.h"
#include "files/name_codec.h"
#include "main_window/list_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <climits>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The save dialog, offscreen. The dialog itself is shown without a loop of
// its own and driven as a user would; the seam, which runs it modally, runs
// in a child process under an alarm, so that a dialog that blocks fails the
// test instead of hanging it.
class SaveDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        messages = ScriptedMessageBox();
    }

    void cleanup()
    {
        dialog.reset();
        removeTree(directory->path());
    }

    // It opens in its folder with the offered name ready to be typed over,
    // lists the folders first and then the files its filter matches, each in
    // display order, and reads no file to tell its kind: a named pipe, which
    // an open would wait on for ever, is a row like any other.
    void opensWithTheOfferedName_listsFoldersThenMatchingFiles()
    {
        for (const char* folder : {"beta", "Alpha", ".hidden"})
            QVERIFY(QDir(directory->path()).mkdir(folder));
        for (const char* file : {"b.txt", "A.TXT", "c.dat", ".h.txt"})
            writeFile(directory->filePath(file), "x");
        QVERIFY(::mkfifo(encodeBytes(directory->filePath("pipe.txt")).constData(), 0644) == 0);
        // Any read of the file would now bring its access time forward.
        const QByteArray plain = encodeBytes(directory->filePath("b.txt"));
        const timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};
        QVERIFY(::utimensat(AT_FDCWD, plain.constData(), times, 0) == 0);

        QVERIFY(open(directory->path()));
        QCOMPARE(rows(), (QStringList{"Alpha", "beta", "A.TXT", "b.txt", "pipe.txt"}));
        dialog->grab(); // paints the rows
        auto* name = nameBox();
        QCOMPARE(name->text(), QString(expectedListFileName));
        QCOMPARE(name->selectedText(), name->text());
        QCOMPARE(QApplication::focusWidget(), name);
        QCOMPARE(dialog->findChild<QComboBox*>("saveAsType")->currentText(), QString("*.txt "));
        QCOMPARE(dialog->findChild<QComboBox*>("lookIn")->currentText(), directory->path());
        struct stat info {};
        QVERIFY(::stat(plain.constData(), &info) == 0);
        QCOMPARE(info.st_atim.tv_sec, times[0].tv_sec);
    }

    void typedNameAndEnter_givesTheWholePath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("a name") << "list.txt"
                                << "list.txt";
        QTest::newRow("into a subfolder") << "sub/../sub/list.txt"
                                          << "sub/list.txt";
        QTest::newRow("the offered name") << QString() << QString(expectedListFileName);
    }

    void typedNameAndEnter_givesTheWholePath()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QVERIFY(QDir(directory->path()).mkdir("sub"));
        QVERIFY(open(directory->path()));
        if (!typed.isEmpty())
            QTest::keyClicks(nameBox(), typed);
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->chosenPath(), directory->filePath(chosen));
        QVERIFY(messages.shown.isEmpty());
    }

    // Enter on a folder's row, or a folder's name typed and Enter, enters it;
    // Backspace in the list and Alt+Up go up; Esc cancels.
    void entersFoldersAndGoesUp_byKeyboard()
    {
        const QString sub = directory->filePath("sub");
        QVERIFY(QDir().mkpath(sub + "/deeper"));
        QVERIFY(open(directory->path()));
        auto* list = dialog->findChild<QListView*>("entries");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(dialog->shownFolder(), sub);
        QVERIFY(dialog->isVisible());
        QCOMPARE(rows(), QStringList{"deeper"});
        QTest::keyClick(list, Qt::Key_Backspace);
        QTRY_COMPARE(dialog->shownFolder(), directory->path());

        nameBox()->setFocus();
        nameBox()->setText("sub/deeper");
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QTRY_COMPARE(dialog->shownFolder(), sub + "/deeper");
        QCOMPARE(nameBox()->text(), QString(expectedListFileName)); // offered again
        QTest::keyClick(nameBox(), Qt::Key_Up, Qt::AltModifier);
        QTRY_COMPARE(dialog->shownFolder(), sub);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(nameBox(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // A file of the chosen name is replaced only when the user says so; No
    // leaves the dialog open.
    void existingFile_asksBeforeReplacing()
    {
        writeFile(directory->filePath(expectedListFileName), "earlier");
        QVERIFY(open(directory->path()));
        messages.answers = {MessageBox::No, MessageBox::Yes};
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QTRY_COMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].prompt,
                 QString("\"FileList.txt\" already exists.\nDo you want to replace it?"));
        QCOMPARE(messages.shown[0].flags, MessageBox::YesNo | MessageBox::SecondButtonDefault);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(dialog->chosenPath(), directory->filePath(expectedListFileName));
    }

    // A name that is not valid UTF-8, or holds a line break, shows as a row
    // and comes back byte for byte as the path chosen.
    void oddNames_showAndRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("not UTF-8") << QByteArray("caf\xe9.txt");
        QTest::newRow("a line break") << QByteArray("two\nlines.txt");
    }

    void oddNames_showAndRoundTrip()
    {
        QFETCH(QByteArray, name);
        const QByteArray folder = encodeBytes(directory->path());
        writeRawFile(folder + '/' + name, "x");
        QVERIFY(open(directory->path()));
        QCOMPARE(rows(), QStringList{displayTextInRow(decodeBytes(name))});
        auto* list = dialog->findChild<QListView*>("entries");
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(nameBox()->text(), rows().constFirst());
        messages.answers = {MessageBox::Yes};
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(encodeBytes(dialog->chosenPath()), folder + '/' + name);
    }

    // A folder on a mount that never answers: the dialog stays live and says
    // which folder does not answer, Esc leaves the wait and keeps the folder
    // shown, and the user saves elsewhere.
    void folderNeverAnswering_leftWithEsc_savedElsewhere()
    {
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        FuseMount mount({"--never=dead"});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        QVERIFY(QDir().mkpath(mount.backingPath("dead")));
        QVERIFY(open(mount.path()));
        QCOMPARE(rows(), QStringList{"dead"});
        auto* list = dialog->findChild<QListView*>("entries");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        auto* status = dialog->findChild<QLabel*>("status");
        QTRY_VERIFY(status->isVisible() && status->accessibleName().contains("does not answer"));
        QVERIFY(status->accessibleName().contains(mount.path("dead")));
        // and screen readers are told
        QCOMPARE(dialog->findChild<QWidget*>("announcement")->accessibleName(),
                 status->accessibleName());
        nameBox()->setFocus();
        QTest::keyClick(nameBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nameBox(), "typed");
        QCOMPARE(nameBox()->text(), QString("typed")); // typing works meanwhile
        QTest::keyClick(nameBox(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QVERIFY(status->accessibleName().contains("stopped waiting"));
        QCOMPARE(dialog->shownFolder(), mount.path());
        nameBox()->setText(directory->filePath("elsewhere.txt"));
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->chosenPath(), directory->filePath("elsewhere.txt"));

        // Opened in it, the dialog has no folder to keep showing: Esc cancels.
        dialog = std::make_unique<FolderSaveDialog>("Save All Files List", messages);
        dialog->begin(setupIn(mount.path("dead")), mount.path("dead"), {"/"}, directory->path());
        dialog->show();
        QTRY_VERIFY(dialog->findChild<QLabel*>("status")->isVisible());
        QTest::keyClick(nameBox(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // A wait shows the busy pointer and says after half a second that its
    // job does not answer; a wait given up for another drops its answer, even
    // one that comes first.
    void dialogWait_dropsTheAnswerOfAWaitLeft()
    {
        QWidget window;
        DialogWait wait(&window);
        QSignalSpy notAnswering(&wait, &DialogWait::notAnswering);
        std::promise<void> firstMayEnd;
        std::promise<void> secondMayEnd;
        const auto first = startedJob(firstMayEnd.get_future());
        const auto second = startedJob(secondMayEnd.get_future());
        QStringList answered;
        wait.begin(first, [&] { answered.append("first"); });
        QVERIFY(notAnswering.wait(5000));
        QCOMPARE(window.cursor().shape(), Qt::BusyCursor);
        wait.begin(second, [&] { answered.append("second"); });
        firstMayEnd.set_value();
        QTRY_VERIFY(first->done.load());
        secondMayEnd.set_value();
        QTRY_COMPARE(answered, QStringList{"second"});
        QVERIFY(!wait.waiting());
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    // The seam opens where the last save of this run went; before any save,
    // and after a save that failed, in the working directory.
    void opensInTheDirectoryOfTheLastSuccessfulSave()
    {
        const QString working = directory->filePath("working");
        const QString saved = directory->filePath("saved");
        const QString refused = directory->filePath("refused");
        for (const QString& path : {working, saved, refused})
            QVERIFY(QDir().mkpath(path));
        // Not a regular file: the save is refused and leaves it as it is.
        QVERIFY(::mkfifo(encodeBytes(refused + "/FileList.txt").constData(), 0644) == 0);
        QVERIFY(QDir::setCurrent(working));
        const int status = runInChild([&] {
            ScriptedMessageBox notes;
            notes.answers = {MessageBox::Yes}; // replace the named pipe
            QtSaveDialog seam("Save All Files List", notes);
            ScriptedMessageBox saveMessages;
            QStringList openedIn;
            QStringList choices{saved + "/FileList.txt", refused + "/FileList.txt", ""};
            whileShown([&](FolderSaveDialog* shown) {
                openedIn.append(shown->shownFolder());
                choose(shown, choices.takeFirst());
            });
            const LineChain entries(LineList::fromStrings({"/somewhere", "a.txt"}));
            for (int save = 0; save < 3; ++save)
                saveAllFilesList(entries, seam, saveMessages);
            const QStringList expected{working, saved, saved};
            if (openedIn != expected)
                return 1;
            return saveMessages.shown.size() == 1 ? 0 : 2; // the refused save said so
        });
        QDir::setCurrent(QDir::rootPath());
        QCOMPARE(status, 0);
        QCOMPARE(readFile(saved + "/FileList.txt"), QByteArray("/somewhere\r\na.txt\r\n"));
    }

    void workingDirectoryGone_opensInItsNearestExistingAncestor()
    {
        const QString gone = directory->filePath("gone");
        QVERIFY(QDir().mkpath(gone));
        QVERIFY(QDir::setCurrent(gone));
        QVERIFY(QDir().rmdir(gone));
        const int status = runInChild([&] {
            ScriptedMessageBox notes;
            QtSaveDialog seam("Save All Files List", notes);
            return opened(seam).folder == directory->path() ? 0 : 1;
        });
        QDir::setCurrent(QDir::rootPath());
        QCOMPARE(status, 0);
    }

    // The home folder on a mount that stopped answering after the start: the
    // dialog opens in the wanted folder, which answered, and its side panel
    // holds the root alone.
    void homeStopped_opensWhereAFolderAnsweredWithoutIt()
    {
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        FuseMount mount;
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        QVERIFY(QDir().mkpath(mount.backingPath("home")));
        const QString home = mount.path("home");
        const QString wanted = directory->path();
        const int status = runWhileStopped(mount, [&] {
            ScriptedMessageBox notes;
            QtSaveDialog seam("Save All Files List", notes, home);
            const Opened seen = opened(seam, wanted);
            return seen.folder == wanted && seen.places == QStringList{"/"} && notes.shown.isEmpty()
                       ? 0
                       : 1;
        });
        QCOMPARE(status, 0);
    }

    // The working folder deeper than the system's path limit, on a mount that
    // stopped answering: finding its path reads every folder above it. The
    // dialog opens in the home folder, and the user is told which folder did
    // not answer.
    void deepWorkingFolderStopped_opensAtHomeAndSaysSo()
    {
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // The test file system reaches its backing folder by whole paths: a
        // short one keeps them within the limit where the mount's are beyond it.
        QTemporaryDir backing("/tmp/zb-XXXXXX");
        FuseMount mount({}, backing.path());
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        const qsizetype depth = PATH_MAX + 8 - mount.path().size();
        QVERIFY(backing.path().size() + depth < PATH_MAX);
        QVERIFY(enterNewChain(mount.path(), depth));
        const QString home = directory->path();
        const int status = runWhileStopped(mount, [&] {
            ScriptedMessageBox notes;
            QtSaveDialog seam("Save All Files List", notes, home);
            if (opened(seam).folder != home)
                return 1;
            return notes.shown.size() == 1 &&
                           notes.shown[0].prompt.contains("The working folder did not answer")
                       ? 0
                       : 2;
        });
        QVERIFY(::chdir("/") == 0);
        QCOMPARE(status, 0);
    }

private:
    // Shows the dialog in folder, without a loop of its own, once it lists it.
    bool open(const QString& folder)
    {
        dialog = std::make_unique<FolderSaveDialog>("Save All Files List", messages);
        dialog->begin(setupIn(folder), folder, {"/"}, directory->path());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return QTest::qWaitFor([&] { return dialog->shownFolder() == folder; }, 5000);
    }

    QLineEdit* nameBox() const { return dialog->findChild<QLineEdit*>("fileName"); }

    QStringList rows() const
    {
        const auto* list = dialog->findChild<QListView*>("entries");
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown.append(list->model()->index(row, 0).data().toString());
        return shown;
    }

    struct Opened {
        QString folder;
        QStringList places;
    };

    // A job that ends once mayEnd is set.
    static std::shared_ptr<jobs::State> startedJob(std::future<void> mayEnd)
    {
        auto state = std::make_shared<jobs::State>();
        jobs::start(
            [ending = std::make_shared<std::future<void>>(std::move(mayEnd))] { ending->wait(); },
            state);
        return state;
    }

    // Where the seam's dialog opens, and the side panel it shows; it is
    // closed with Cancel.
    static Opened opened(QtSaveDialog& seam, const QString& wanted = {})
    {
        Opened seen;
        whileShown([&](FolderSaveDialog* shown) {
            seen.folder = shown->shownFolder();
            const auto* places = shown->findChild<QListWidget*>("places");
            for (int row = 0; row < places->count(); ++row)
                seen.places.append(places->item(row)->toolTip());
            choose(shown, {});
        });
        seam.showSave(setupIn(wanted));
        return seen;
    }

    // Runs work in a child process while mount is stopped. A thread the child
    // left waiting on the mount may keep it from ending (some calls cannot be
    // given up), so the child lets the mount answer again once it has its
    // result. No thread of the test's is started for that: the child is forked
    // without exec, and a thread still starting at that moment may hold a lock
    // of the allocator (the sanitizers' one is not taken around a fork), which
    // the child's own threads would then wait for for ever.
    static int runWhileStopped(FuseMount& mount, const std::function<int()>& work)
    {
        mount.stop();
        const int status = runInChild([&] {
            const int result = work();
            mount.resume();
            return result;
        });
        mount.resume();
        return status;
    }

    // Makes a chain of folders below folder, one inside the other, that adds
    // length bytes to its path, and enters its deepest one.
    static bool enterNewChain(const QString& folder, qsizetype length)
    {
        if (::chdir(encodeBytes(folder).constData()) != 0)
            return false;
        for (qsizetype made = 0; made < length;) {
            const QByteArray name(std::min<qsizetype>(200, length - made - 1), 'x');
            if (::mkdir(name.constData(), 0700) != 0 || ::chdir(name.constData()) != 0)
                return false;
            made += name.size() + 1;
        }
        return true;
    }

    static SaveDialogSetup setupIn(const QString& initialDirectory)
    {
        return {.fileName = expectedListFileName,
                .filter = "*.txt |*.txt",
                .initDir = initialDirectory};
    }

    // Calls act with each modal save dialog once it lists its folder. An
    // alarm ends the child process after ten seconds.
    static void whileShown(const std::function<void(FolderSaveDialog*)>& act)
    {
        ::alarm(10);
        auto* poll = new QTimer(qApp);
        auto* done = new QPointer<FolderSaveDialog>;
        QObject::connect(poll, &QTimer::timeout, [act, done] {
            auto* shown = qobject_cast<FolderSaveDialog*>(QApplication::activeModalWidget());
            if (shown && shown != *done && !shown->shownFolder().isEmpty()) {
                *done = shown;
                act(shown);
            }
        });
        poll->start(10);
    }

    // Types path in the File name box and presses Enter, or Esc when path is "".
    static void choose(FolderSaveDialog* shown, const QString& path)
    {
        auto* name = shown->findChild<QLineEdit*>("fileName");
        name->setText(path);
        QTest::keyClick(name, path.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
    }

    std::optional<QTemporaryDir> directory;
    ScriptedMessageBox messages;
    std::unique_ptr<FolderSaveDialog> dialog;
};

QTEST_MAIN(SaveDialogTest)
#include "tst_save_dialog.moc"
