/*
 * Tests saveAllFilesList, which asks a save dialog for a path, may ask a confirming question, and
 * writes every line of a LineChain with CRLF. Every test gets a fresh temporary directory and
 * fresh scripted dialogs from init. The tests cover the dialog setup, the written bytes,
 * overwriting with an empty list, cancelling, the question for other names, and errors that keep
 * the earlier file. They also cover a directory as target, a folder name with a direction
 * override, and the loss of a set-group-ID bit. The last test checks that a later save of a file
 * still being written waits for the earlier save and is never overtaken.
 */
#include "files/line_chain.h"
#include "files/name_codec.h"
#include "main_window/list_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/when_saves.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {

LineChain lines(const QStringList& entries)
{
    // Wraps plain strings into the LineChain that saveAllFilesList takes.
    return LineChain(LineList::fromStrings(entries));
}

} // namespace

class ListFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        dialog.emplace();
        messages.emplace();
        // Only the later-save test makes a window; the reset keeps one test's window out of the
        // next.
        window.reset();
    }

    void save_setsUpTheDialog()
    {
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(dialog->setups.size(), 1);
        const SaveDialogSetup& setup = dialog->setups.first();
        QCOMPARE(setup.fileName, QString("FileList.txt"));
        QCOMPARE(setup.filter, QString("*.txt |*.txt"));
        QCOMPARE(setup.initDir, QString(""));
    }

    void save_writesEveryEntryWithCrLf()
    {
        dialog->choice = directory->filePath("FileList.txt");
        saveAllFilesList(lines({"/home/u/docs", "a.txt", "b.txt"}), *dialog, *messages);
        QCOMPARE(readFile(*dialog->choice), QByteArray("/home/u/docs\r\na.txt\r\nb.txt\r\n"));
        QVERIFY(messages->shown.isEmpty());
    }

    void save_emptyList_writesEmptyFileOverEarlierOne()
    {
        dialog->choice = directory->filePath("FileList.txt");
        writeFile(*dialog->choice, "earlier\r\n");
        saveAllFilesList(lines({}), *dialog, *messages);
        QCOMPARE(readFile(*dialog->choice), QByteArray());
    }

    void save_cancel_writesAndShowsNothing()
    {
        // No choice is set on the dialog, so the save is cancelled, and the directory stays
        // without files.
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QVERIFY(messages->shown.isEmpty());
        QCOMPARE(QDir(directory->path()).entryList(QDir::Files), QStringList());
    }

    void save_otherName_asksFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asks");
        // Names ending in FileList.txt in exactly that case go through unasked, as MyFileList.txt
        // shows; any difference in case or name asks first.
        QTest::newRow("MyFileList.txt") << "MyFileList.txt" << false;
        QTest::newRow("filelist.txt") << "filelist.txt" << true;
        QTest::newRow("FileList.TXT") << "FileList.TXT" << true;
        QTest::newRow("list.txt") << "list.txt" << true;
    }

    void save_otherName_asksFirst()
    {
        QFETCH(QString, name);
        QFETCH(bool, asks);
        dialog->choice = directory->filePath(name);
        // The scripted Yes lets the save go on, so the file is written whether or not a question
        // came.
        messages->answers = {MessageBox::Yes};
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(messages->shown.size(), asks ? 1 : 0);
        if (asks) {
            const auto& question = messages->shown.first();
            QCOMPARE(question.prompt,
                     QString("File Name not FileList.txt Do you want to continue ?"));
            QCOMPARE(question.title, QString("File List data transfer"));
            QCOMPARE(question.flags, 276);
        }
        QCOMPARE(readFile(*dialog->choice), QByteArray("x\r\n"));
    }

    void save_otherName_answeredNo_writesNothing()
    {
        dialog->choice = directory->filePath("list.txt");
        writeFile(*dialog->choice, "earlier");
        messages->answers = {MessageBox::No};
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        // Answering No leaves the earlier content untouched.
        QCOMPARE(readFile(*dialog->choice), QByteArray("earlier"));
    }

    void save_failure_namesTheFileAndKeepsTheEarlierOne()
    {
        dialog->choice = directory->filePath("FileList.txt");
        writeFile(*dialog->choice, "earlier\r\n");
        {
            // A 64-byte limit against 20 lines of 10 characters plus CRLF, 240 bytes, makes the
            // write fail. The block ends the limit before the file is read back.
            const FileSizeLimit limit(64);
            saveAllFilesList(lines(QStringList(20, "0123456789")), *dialog, *messages);
        }
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(messages->shown.first().prompt.contains(*dialog->choice));
        QVERIFY(messages->shown.first().prompt.endsWith(": File too large"));
        QCOMPARE(readFile(*dialog->choice), QByteArray("earlier\r\n"));
    }

    void save_targetIsDirectory_reportsIt()
    {
        QVERIFY(QDir(directory->path()).mkdir("FileList.txt"));
        dialog->choice = directory->filePath("FileList.txt");
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().prompt,
                 QString("The All Files List could not be saved to \"%1\": it is a directory, "
                         "not a regular file")
                     .arg(*dialog->choice));
    }

    // A folder name holding a right-to-left override: the message shows it as
    // its code, and the rest of the message reads as written.
    void save_intoAFolderWithARightToLeftOverride_showsTheOverrideAsItsCode()
    {
        // The folder is never created, so the save fails. The message shows the override character
        // as <U+202E>, and the rest of the text reads as written.
        const QString folder = directory->filePath(QString::fromUtf8("report\u202etxt.exe"));
        dialog->choice = folder + "/FileList.txt";
        saveAllFilesList(lines({"x"}), *dialog, *messages);
        QCOMPARE(messages->shown.size(), 1);
        const QString shown = directory->filePath("report<U+202E>txt.exe");
        QCOMPARE(messages->shown.first().prompt,
                 QString("The All Files List could not be saved to \"%1/FileList.txt\": no file "
                         "can be created in the folder \"%1\": No such file or directory")
                     .arg(shown));
    }

    // The list is saved; the message after it names the bit the file lost and why.
    void save_thatLosesTheSetGroupIdBit_saysSo()
    {
        if (!runningAsRoot())
            QSKIP("only root can give a file a group its owner is not in");
        const QString path = directory->filePath("FileList.txt");
        writeFile(path, "earlier\r\n");
        // The folder and the file go to the unprivileged user with group 0. With mode 02775 the
        // file carries the set-group-ID bit, which that user cannot keep after writing it.
        QVERIFY(::chown(encodeBytes(directory->path()), unprivilegedUser, 0) == 0);
        QVERIFY(::chown(encodeBytes(path), unprivilegedUser, 0) == 0);
        QVERIFY(::chmod(encodeBytes(path), 02775) == 0);
        dialog->choice = path;
        const int status = runAsUnprivileged([&] {
            saveAllFilesList(lines({"x"}), *dialog, *messages);
            if (messages->shown.size() != 1)
                return 1;
            const QString& prompt = messages->shown.first().prompt;
            return prompt.startsWith("The All Files List was saved to \"" + path +
                                     "\", but without its set-group-ID bit: you are not a "
                                     "member of the file's group \"root\"")
                       ? 0
                       : 2;
        });
        QCOMPARE(status, 0);
        // The content is written even though the bit was lost.
        QCOMPARE(readFile(path), QByteArray("x\r\n"));
    }

    // A save left with Esc goes on. A later save of the same file, here
    // through another name of its folder, waits until it is done and then
    // runs; where that wait is left too, the later save is given up, and the
    // message names the earlier one. The later is never overtaken.
    void laterSave_ofAFileStillBeingSaved_isNeverOvertaken_data()
    {
        QTest::addColumn<bool>("leaveTheWait");
        QTest::newRow("waits, then saves") << false;
        QTest::newRow("wait left: given up") << true;
    }

    void laterSave_ofAFileStillBeingSaved_isNeverOvertaken()
    {
        QFETCH(bool, leaveTheWait);
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // Writes wait while the file "hold" is there.
        writeFile(directory->filePath("hold"), "");
        // The mount holds its writes while the hold file exists, which keeps the first save
        // running.
        const FuseMount mount({"--hold-writes=hold"}, directory->path());
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        const QString path = mount.path("FileList.txt");
        // The link gives the mounted folder a second name, so the later save reaches the same file
        // through another path.
        QVERIFY(QFile::link(mount.path(), directory->filePath("link")));
        window.emplace();
        window->show();
        // 100000 lines make sure the first save is still writing when Esc arrives.
        const QStringList earlier(100000, "an earlier line");
        {
            // As soon as any save runs, Esc leaves it; one message has been shown by the time the
            // block ends.
            const WhenSaves writing([](const auto& saves) { return !saves.empty(); },
                                    [this] { pressEscape(); });
            dialog->choice = path;
            saveAllFilesList(lines(earlier), *dialog, *messages);
        }
        QCOMPARE(messages->shown.size(), 1);
        QVERIFY(laterSaveWaited(directory->filePath("link/FileList.txt"), leaveTheWait));
        QFile::remove(directory->filePath("hold"));
        // Waits up to 60 seconds for every save to finish once the writes are released.
        QVERIFY(waitUntilNoSaveRuns(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
        const QByteArray earlierContent = earlier.join("\r\n").toUtf8() + "\r\n";
        QCOMPARE(readFile(mount.backingPath("FileList.txt")),
                 leaveTheWait ? earlierContent : QByteArray("the later line\r\n"));
        QCOMPARE(messages->shown.size(), leaveTheWait ? 2 : 1);
        if (leaveTheWait)
            QCOMPARE(messages->shown.last().prompt,
                     QString("The All Files List was not saved to \"%1\": The All Files List is "
                             "still being saved to \"%2\" by an earlier save, which the program "
                             "stopped waiting for. Nothing of this save was written.")
                         .arg(*dialog->choice, path));
    }

private:
    void pressEscape() { QTest::keyClick(&*window, Qt::Key_Escape); }

    // Saves the later list to path while the earlier save holds the file:
    // once the later save waits for it, Esc leaves the wait, or the held
    // writes go on. Whether the later save waited.
    bool laterSaveWaited(const QString& path, bool leaveTheWait)
    {
        bool waited = false;
        // The action runs once any save is waiting: Esc leaves the wait, or removing hold releases
        // the earlier save's writes.
        const WhenSaves waiting(anySaveWaits, [&] {
            waited = true;
            if (leaveTheWait)
                pressEscape();
            else
                QFile::remove(directory->filePath("hold"));
        });
        // Should the later save not wait, the writes go on after a while, so
        // that the test fails rather than hangs.
        QTimer goOn;
        goOn.callOnTimeout([this] { QFile::remove(directory->filePath("hold")); });
        // Ten seconds on, hold is removed in any case.
        goOn.start(10'000);
        dialog->choice = path;
        saveAllFilesList(lines({"the later line"}), *dialog, *messages);
        return waited;
    }

    std::optional<QTemporaryDir> directory;
    std::optional<QWidget> window;
    std::optional<ScriptedSaveDialog> dialog;
    std::optional<ScriptedMessageBox> messages;
};

QTEST_MAIN(ListFileTest)
#include "tst_list_file.moc"
