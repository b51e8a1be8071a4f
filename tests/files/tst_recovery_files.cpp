/*
 * Tests writeRecoveryFile and recoveryFilesOf. writeRecoveryFile saves unsaved edits beside a help
 * text under the help text's name plus ".unsaved", or "-2", "-3" and on when a name is taken;
 * recoveryFilesOf finds those files again, newest first. Each test gets a new temporary folder
 * from init. Entries placed at a candidate name beforehand must be passed over and left as they
 * were. The file's mode follows the help text's without execute and special bits, its access list
 * follows the help text's own, and an unwritable folder fails with EACCES leaving nothing.
 */
#include "files/name_codec.h"
#include "files/recovery_files.h"
#include "tests/support/access_lists.h"
#include "tests/support/fixtures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link's own mode is read, not its target's. Only permission and special bits are
// kept.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(encodeBytes(path).constData(), &info);
    return info.st_mode & 07777;
}

// What another user may have put at a recovery file's name beforehand.
enum class Planted { LinkToAFile, DanglingLink, SomeoneElsesFile, Directory, NamedPipe };

// Puts the chosen kind of entry at at. victim is what the links point to; it is written first only
// for a link to an existing file.
void plant(Planted what, const QString& at, const QString& victim)
{
    const QByteArray path = encodeBytes(at);
    switch (what) {
    case Planted::LinkToAFile:
        writeFile(victim, "victim's own\n");
        QVERIFY(::symlink(encodeBytes(victim).constData(), path.constData()) == 0);
        break;
    case Planted::DanglingLink:
        QVERIFY(::symlink(encodeBytes(victim).constData(), path.constData()) == 0);
        break;
    case Planted::SomeoneElsesFile:
        writeFile(at, "planted\n");
        QVERIFY(::chmod(path.constData(), 0666) == 0);
        // Only root can hand the file to another user. Without root the file stays this user's,
        // and the check passes either way.
        QVERIFY(handToUnprivilegedUser(at) || !runningAsRoot());
        break;
    case Planted::Directory:
        QVERIFY(::mkdir(path.constData(), 0777) == 0);
        break;
    case Planted::NamedPipe:
        QVERIFY(::mkfifo(path.constData(), 0666) == 0);
        break;
    }
}

} // namespace

// Edits the program keeps when it is ended before they are saved go to a new
// file beside the help text that nothing planted there can redirect, and
// that never replaces edits kept before.
class RecoveryFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        folder.emplace();
        helpPath = folder->filePath("DirectoryListHelp.txt");
    }

    void planted_isPassedOver_andLeftAsItWas_data()
    {
        QTest::addColumn<Planted>("planted");
        QTest::newRow("a link to another file") << Planted::LinkToAFile;
        QTest::newRow("a link to nothing yet") << Planted::DanglingLink;
        QTest::newRow("another user's file") << Planted::SomeoneElsesFile;
        QTest::newRow("a folder") << Planted::Directory;
        QTest::newRow("a named pipe") << Planted::NamedPipe;
    }

    void planted_isPassedOver_andLeftAsItWas()
    {
        QFETCH(Planted, planted);
        // The help text exists, so the recovery file's mode is taken from it.
        writeFile(helpPath, "help\r\n");
        const QString victim = folder->filePath("victim");
        plant(planted, helpPath + ".unsaved", victim);
        // The planted entry's kind is recorded now, to check afterwards that it is unchanged.
        const QFileInfo before(helpPath + ".unsaved");

        const FileResult<QString> kept = writeRecoveryFile(helpPath, "edits\r\n");

        // On failure, the reason is printed with the message.
        QVERIFY2(kept.ok(), qPrintable(kept.ok() ? "" : failureReason(kept.failure())));
        // The planted name is passed over, and the next name, ending in -2, is used.
        QCOMPARE(kept.value(), helpPath + ".unsaved-2");
        QCOMPARE(readFile(kept.value()), QByteArray("edits\r\n"));
        const QFileInfo after(helpPath + ".unsaved");
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        // No link may have been followed. The victim keeps its text, a dangling link's target is
        // not created, and another user's file is not written.
        if (planted == Planted::LinkToAFile)
            QCOMPARE(readFile(victim), QByteArray("victim's own\n"));
        if (planted == Planted::DanglingLink)
            QVERIFY(!QFile::exists(victim));
        if (planted == Planted::SomeoneElsesFile)
            QCOMPARE(readFile(helpPath + ".unsaved"), QByteArray("planted\n"));
    }

    void keptEdits_areNeverReplaced()
    {
        // Each call takes the next free name: .unsaved, then -2, then -3. Files kept earlier keep
        // their text.
        QCOMPARE(writeRecoveryFile(helpPath, "first\r\n").value(), helpPath + ".unsaved");
        QCOMPARE(writeRecoveryFile(helpPath, "second\r\n").value(), helpPath + ".unsaved-2");
        QCOMPARE(writeRecoveryFile(helpPath, "third\r\n").value(), helpPath + ".unsaved-3");
        QCOMPARE(readFile(helpPath + ".unsaved"), QByteArray("first\r\n"));
        QCOMPARE(readFile(helpPath + ".unsaved-2"), QByteArray("second\r\n"));
    }

    void mode_isTheHelpTextsLessExecuteAndSpecialBits_data()
    {
        QTest::addColumn<int>("helpMode"); // -1: no help text
        QTest::addColumn<int>("expected");
        QTest::newRow("private") << 0600 << 0600;
        QTest::newRow("readable by all") << 0644 << 0644;
        // Execute bits are dropped, so 0755 becomes 0644. 02775 also loses set-group-ID, giving
        // 0664.
        QTest::newRow("executable") << 0755 << 0644;
        QTest::newRow("set-group-ID, group writable") << 02775 << 0664;
        // Without a help text, the file is readable and writable only by its owner.
        QTest::newRow("no help text yet") << -1 << 0600;
    }

    void mode_isTheHelpTextsLessExecuteAndSpecialBits()
    {
        QFETCH(int, helpMode);
        QFETCH(int, expected);
        if (helpMode >= 0) {
            writeFile(helpPath, "help\r\n");
            QVERIFY(::chmod(encodeBytes(helpPath).constData(), helpMode) == 0);
        }
        // A umask of 0 means the mode seen is the one writeRecoveryFile chose, not one narrowed by
        // the mask. The mask is restored before any check can fail.
        const mode_t previousMask = ::umask(0);
        const FileResult<QString> kept = writeRecoveryFile(helpPath, "edits\r\n");
        ::umask(previousMask);
        QVERIFY(kept.ok());
        QCOMPARE(int(modeOf(kept.value())), expected);
    }

    // A folder's default list would give a new file entries the help text lacks.
    void accessList_isTheHelpTextsOwn_neverTheFolders()
    {
        // A default list on the folder would give nobody read and write on new files. The test is
        // skipped when setfacl is missing or the file system keeps no lists.
        if (!runAclTool("setfacl", {"-d", "-m", "u:nobody:rw", folder->path()}))
            QSKIP("no setfacl, or the temporary folder's file system keeps no access lists");
        writeFile(helpPath, "help\r\n");
        // The help text keeps no list of its own, so the recovery file must get plain mode 0640
        // and none of the folder's default entries.
        QVERIFY(runAclTool("setfacl", {"-b", helpPath}));
        QVERIFY(::chmod(encodeBytes(helpPath).constData(), 0640) == 0);
        const FileResult<QString> plain = writeRecoveryFile(helpPath, "edits\r\n");
        QVERIFY(plain.ok());
        QVERIFY(!hasOwnAccessList(plain.value()));
        QCOMPARE(int(modeOf(plain.value())), 0640);

        // Once the help text has its own list, the recovery file's list must equal it.
        QVERIFY(runAclTool("setfacl", {"--set", "u::rw,g::-,o::-,u:nobody:r,m::r", helpPath}));
        const FileResult<QString> listed = writeRecoveryFile(helpPath, "edits\r\n");
        QVERIFY(listed.ok());
        QCOMPARE(accessListOf(listed.value()), accessListOf(helpPath));
    }

    void folderThatMayNotBeWritten_failsLeavingNothing()
    {
        writeFile(helpPath, "help\r\n");
        // No one but root may write it; the child runs without root's rights.
        const QByteArray folderPath = encodeBytes(folder->path());
        // The write runs in a child without root's rights, because root would write despite 0555.
        QVERIFY(::chmod(folderPath.constData(), 0555) == 0);
        const QString path = helpPath;
        const int status = runAsUnprivileged([path] {
            const FileResult<QString> kept = writeRecoveryFile(path, "edits\r\n");
            // The child exits with 0 only if the write failed with EACCES.
            return !kept.ok() && kept.failure().error == EACCES ? 0 : 1;
        });
        // The mode is restored before the checks, so the temporary folder can still be removed if
        // they fail.
        QVERIFY(::chmod(folderPath.constData(), 0755) == 0);
        QCOMPARE(status, 0);
        // Nothing was left in the folder, not even a partial file.
        QCOMPARE(directoryEntries(folder->path()), QList<QByteArray>{"DirectoryListHelp.txt"});
    }

    void found_areThisUsersOwnRegularFiles_newestFirst()
    {
        const QString older = helpPath + ".unsaved";
        const QString newer = helpPath + ".unsaved-3";
        writeFile(older, "older\r\n");
        writeFile(newer, "newer\r\n");
        setModified(older, -60);
        setModified(newer, -10);
        // A link at .unsaved-2 and a folder at .unsaved-4 are not regular files and must not be
        // found.
        QVERIFY(::symlink(encodeBytes(older).constData(),
                          encodeBytes(helpPath + ".unsaved-2").constData()) == 0);
        QVERIFY(::mkdir(encodeBytes(helpPath + ".unsaved-4").constData(), 0700) == 0);
        // These names do not fit the pattern: numbering starts at -2, so "-1" is out; "-05" has a
        // leading zero; "-x", "~" and ".saved" differ in form.
        for (const char* other : {".unsaved-1", ".unsaved-05", ".unsaved-x", ".unsaved~", ".saved"})
            writeFile(helpPath + other, "not one\r\n");
        // Only root can give a file to another user, and that file must be left out as not this
        // user's.
        if (runningAsRoot()) {
            writeFile(helpPath + ".unsaved-5", "someone else's\r\n");
            QVERIFY(handToUnprivilegedUser(helpPath + ".unsaved-5"));
        }

        // Only the two regular files are found, the newer modification time first.
        QCOMPARE(recoveryFilesOf(helpPath), (QStringList{newer, older}));
    }

private:
    // Sets the modification time relative to now, so the newest-first order does not rest on how
    // fast the files were written.
    static void setModified(const QString& path, int secondsFromNow)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsFromNow),
                                 QFileDevice::FileModificationTime));
    }

    // An optional, so init can make a new folder for each test function.
    std::optional<QTemporaryDir> folder;
    QString helpPath;
};

QTEST_GUILESS_MAIN(RecoveryFilesTest)
#include "tst_recovery_files.moc"
