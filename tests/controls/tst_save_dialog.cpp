#include "controls/save_dialog.h"
#include "files/line_chain.h"
#include "files/name_codec.h"
#include "main_window/list_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The real save dialog, offscreen. Each one runs in a child process under an
// alarm: a dialog that blocks fails the test instead of hanging it.
class SaveDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
    }

    void cleanup() { removeTree(directory->path()); }

    // It lists the directory, paints it and is cancelled without hanging,
    // whatever the directory holds, and reads no file to tell its type. (An
    // open of the named pipe would wait forever: five seconds is no speed
    // goal, only ample room on a loaded machine.)
    void opensListsAndCancels_withoutHanging_readingNoFile_data()
    {
        QTest::addColumn<bool>("inProc");
        QTest::newRow("a named pipe and a file without a suffix") << false;
        QTest::newRow("/proc") << true;
    }

    void opensListsAndCancels_withoutHanging_readingNoFile()
    {
        QFETCH(bool, inProc);
        const QString shown = inProc ? QString("/proc") : directory->path();
        const QByteArray plain = encodeBytes(directory->filePath("plain"));
        writeFile(directory->filePath("plain"), "hello\n");
        QVERIFY(::mkfifo(encodeBytes(directory->filePath("pipe")).constData(), 0644) == 0);
        // Any read of the file would now bring its access time forward.
        const timespec times[2] = {{946684800, 0}, {0, UTIME_OMIT}};
        QVERIFY(::utimensat(AT_FDCWD, plain.constData(), times, 0) == 0);

        const int status = runInChild([&] {
            QElapsedTimer clock;
            clock.start();
            ScriptedMessageBox notes;
            QtSaveDialog dialog("Save All Files List", notes);
            bool listed = false;
            whileShown([&](QFileDialog* shownDialog) {
                auto* files = shownDialog->findChild<QFileSystemModel*>();
                if (!files || files->rowCount(files->index(shown)) == 0)
                    return false;
                shownDialog->grab(); // paints the rows, icons and types included
                listed = true;
                closeLater(shownDialog, false);
                return true;
            });
            SaveDialogSetup setup = setupIn(shown);
            setup.filter = "All files|*"; // every file is a row (the pipe is left out as a
                                          // special file, yet looked at)
            const auto chosen = dialog.showSave(setup);
            if (chosen || !listed)
                return 1;
            return clock.elapsed() < 5000 ? 0 : 2;
        });
        QCOMPARE(status, 0);
        struct stat info {};
        QVERIFY(::stat(plain.constData(), &info) == 0);
        QCOMPARE(info.st_atim.tv_sec, times[0].tv_sec);
    }

    // It opens where the last save of this run went; before any save, and
    // after a save that failed, in the working directory.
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
            QtSaveDialog dialog("Save All Files List", notes);
            ScriptedMessageBox messages;
            QStringList openedIn;
            QStringList choices{saved + "/FileList.txt", refused + "/FileList.txt", ""};
            whileShown([&](QFileDialog* shownDialog) {
                openedIn.append(shownDialog->directory().absolutePath());
                const QString choice = choices.takeFirst();
                shownDialog->selectFile(choice);
                closeLater(shownDialog, !choice.isEmpty());
                return true;
            });
            const LineChain entries(LineList::fromStrings({"/somewhere", "a.txt"}));
            for (int save = 0; save < 3; ++save)
                saveAllFilesList(entries, dialog, messages);
            const QStringList expected{working, saved, saved};
            if (openedIn != expected)
                return 1;
            return messages.shown.size() == 1 ? 0 : 2; // the refused save said so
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
            QtSaveDialog dialog("Save All Files List", notes);
            return folderOpenedIn(dialog) == directory->path() ? 0 : 1;
        });
        QDir::setCurrent(QDir::rootPath());
        QCOMPARE(status, 0);
    }

    // The home folder on a mount that stopped answering after the start: the
    // dialog opens in the wanted folder, which answered, its side panel holds
    // no home folder, and while it is open its home is the folder it shows.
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
            QtSaveDialog dialog("Save All Files List", notes, home);
            QStringList seen;
            whileShown([&](QFileDialog* shownDialog) {
                seen.append(shownDialog->directory().absolutePath());
                seen.append(QDir::homePath());
                for (const QUrl& url : shownDialog->sidebarUrls())
                    seen.append(url.toLocalFile());
                closeLater(shownDialog, false);
                return true;
            });
            dialog.showSave(setupIn(wanted));
            const QStringList expected{wanted, wanted, "/"};
            return seen == expected && notes.shown.isEmpty() ? 0 : 1;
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
            QtSaveDialog dialog("Save All Files List", notes, home);
            if (folderOpenedIn(dialog) != home)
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
    // The folder the dialog opens in when asked where to save from the working
    // folder; it is closed with Cancel.
    QString folderOpenedIn(QtSaveDialog& dialog)
    {
        QString openedIn;
        whileShown([&](QFileDialog* shownDialog) {
            openedIn = shownDialog->directory().absolutePath();
            closeLater(shownDialog, false);
            return true;
        });
        dialog.showSave(setupIn(QString()));
        return openedIn;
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

    // Calls act with each modal file dialog shown until act says it is done
    // with it (act closes it later, from the event loop, as a user would).
    // Answers Yes when the dialog asks whether to replace a file. An alarm
    // ends the child process after ten seconds.
    static void whileShown(const std::function<bool(QFileDialog*)>& act)
    {
        ::alarm(10);
        auto* poll = new QTimer(qApp);
        auto* done = new QPointer<QFileDialog>;
        QObject::connect(poll, &QTimer::timeout, [act, done] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* question = qobject_cast<QMessageBox*>(modal))
                question->button(QMessageBox::Yes)->click();
            else if (auto* shown = qobject_cast<QFileDialog*>(modal); shown && shown != *done)
                if (act(shown))
                    *done = shown;
        });
        poll->start(10);
    }

    static void closeLater(QFileDialog* dialog, bool accept)
    {
        const char* button = accept ? "accept" : "reject"; // accept as its Save button does
        QMetaObject::invokeMethod(dialog, button, Qt::QueuedConnection);
    }

    std::optional<QTemporaryDir> directory;
};

QTEST_MAIN(SaveDialogTest)
#include "tst_save_dialog.moc"
