#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    return encodeBytes(path);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(bytesOf(path).constData(), &info);
    return info;
}

} // namespace

// The writer every save goes through, tried against real faults.
class SafeWriterTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        target = directory->filePath("out.txt");
    }

    // A folder its owner may not write cannot be emptied by that owner.
    void cleanup() { ::chmod(bytesOf(directory->path()).constData(), 0700); }

    void write_replacesTheFile_andLeavesNothingBeside()
    {
        writeFile(target, "earlier content\r\n");
        QVERIFY(!writeFileContent(target, "new\r\n"));
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        QCOMPARE(filesInDirectory(), QList<QByteArray>{"out.txt"});
    }

    void fileSizeLimit_failsWithReason_andKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("size");
        // Below the buffer, the failure comes with the final flush; above, part-way.
        QTest::newRow("final flush") << 500;
        QTest::newRow("part-way") << (3 << 20);
    }

    void fileSizeLimit_failsWithReason_andKeepsTheEarlierFile()
    {
        QFETCH(int, size);
        writeFile(target, "earlier content\r\n");
        FileOutcome failed;
        {
            const FileSizeLimit limit(100);
            failed = writeFileContent(target, QByteArray(size, 'x'));
        }
        QVERIFY(failed);
        QCOMPARE(failureMessage("The list", *failed),
                 QString("The list could not be saved to \"%1\": File too large").arg(target));
        QCOMPARE(readFile(target), QByteArray("earlier content\r\n"));
        QCOMPARE(filesInDirectory(), QList<QByteArray>{"out.txt"});
    }

    void notARegularFile_isRefusedWithoutBlocking_andNeverReplaced_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("directory") << "it is a directory, not a regular file" << false;
        QTest::newRow("named pipe") << "it is a named pipe, not a regular file" << false;
        QTest::newRow("link to a named pipe")
            << "it is a link to a named pipe, not to a regular file" << true;
        QTest::newRow("link to a character device")
            << "it is a link to a character device, not to a regular file" << true;
    }

    void notARegularFile_isRefusedWithoutBlocking_andNeverReplaced()
    {
        QFETCH(QString, reason);
        QFETCH(bool, throughLink);
        const QString tag = QTest::currentDataTag();
        const QString pipe = directory->filePath("pipe");
        QVERIFY(::mkfifo(bytesOf(pipe).constData(), 0644) == 0);
        if (tag == "directory")
            QVERIFY(QDir().mkdir(target));
        else if (tag == "named pipe")
            QVERIFY(::rename(bytesOf(pipe).constData(), bytesOf(target).constData()) == 0);
        else if (tag == "link to a named pipe")
            QVERIFY(::symlink("pipe", bytesOf(target).constData()) == 0);
        else
            QVERIFY(::symlink("/dev/null", bytesOf(target).constData()) == 0);
        const struct stat before = statOf(target);
        QCOMPARE(S_ISLNK(before.st_mode), throughLink);

        const FileOutcome failed = writeFileContent(target, "x\r\n");
        QVERIFY(failed);
        QCOMPARE(failureReason(*failed), reason);
        const struct stat after = statOf(target);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QVERIFY(S_ISCHR(statOf("/dev/null").st_mode));
        QCOMPARE(filesInDirectory().size(), tag == "named pipe" ? 1 : 2);
    }

    void linkToARegularFile_staysALink_andTheFileItNamesIsReplaced()
    {
        QVERIFY(QDir().mkdir(directory->filePath("real")));
        const QString real = directory->filePath("real/list.txt");
        writeFile(real, "earlier\r\n");
        QVERIFY(::chmod(bytesOf(real).constData(), 0640) == 0);
        QVERIFY(::symlink("real/list.txt", bytesOf(target).constData()) == 0);
        QVERIFY(!writeFileContent(target, "new\r\n"));
        QVERIFY(S_ISLNK(statOf(target).st_mode));
        QCOMPARE(readFile(real), QByteArray("new\r\n"));
        QCOMPARE(statOf(real).st_mode & 07777, mode_t(0640));
    }

    void newFile_takesTheUsualMode_andAnExistingFileKeepsItsOwn()
    {
        const mode_t mask = ::umask(022);
        QVERIFY(!writeFileContent(target, "x"));
        ::umask(mask);
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0644));
        QVERIFY(::chmod(bytesOf(target).constData(), 0604) == 0);
        QVERIFY(!writeFileContent(target, "y"));
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0604));
    }

    void someoneElsesFile_keepsItsOwner()
    {
        if (!runningAsRoot())
            QSKIP("Only root may give a file to another user (chown)");
        writeFile(target, "theirs\r\n");
        QVERIFY(::chown(bytesOf(target).constData(), unprivilegedUser, unprivilegedUser) == 0);
        QVERIFY(!writeFileContent(target, "ours\r\n"));
        QCOMPARE(statOf(target).st_uid, uid_t(unprivilegedUser));
        QCOMPARE(readFile(target), QByteArray("ours\r\n"));
    }

    void pathThatIsNotUtf8_isWrittenByItsBytes()
    {
        const QString path = directory->filePath("caf") + QChar(0xDCE9) + ".txt";
        QVERIFY(!writeFileContent(path, "x\r\n"));
        QCOMPARE(readFile(path), QByteArray("x\r\n"));
        QCOMPARE(filesInDirectory().size(), 1);
    }

    void writableFileInAFolderTheUserMayNotWrite_isWrittenInPlace()
    {
        writeFile(target, "a much longer earlier content\r\n");
        allowOnlyTheFileToBeWritten();
        const int status =
            runAsUnprivileged([&] { return writeFileContent(target, "new\r\n") ? 1 : 0; });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        QCOMPARE(filesInDirectory(), QList<QByteArray>{"out.txt"});
    }

    void inPlaceWriteThatFails_putsTheEarlierContentBack_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::newRow("earlier content below the limit") << QByteArray("earlier\r\n");
        // Its bytes past the limit were never touched, and need no putting back.
        QTest::newRow("earlier content past the limit") << QByteArray(1000, 'e');
    }

    void inPlaceWriteThatFails_putsTheEarlierContentBack()
    {
        QFETCH(QByteArray, earlier);
        writeFile(target, earlier);
        allowOnlyTheFileToBeWritten();
        const int status = runAsUnprivileged([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const FileOutcome failed = writeFileContent(target, QByteArray(200, 'x'));
            return failed && failed->error == EFBIG && !failed->leftIncomplete ? 0 : 1;
        });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), earlier);
    }

    void readOnlyFile_isRefused_evenWhereItsFolderMayBeWritten()
    {
        writeFile(target, "kept\r\n");
        QVERIFY(handToUnprivilegedUser(directory->path()));
        QVERIFY(handToUnprivilegedUser(target));
        QVERIFY(::chmod(bytesOf(target).constData(), 0444) == 0);
        const int status = runAsUnprivileged([&] {
            const FileOutcome failed = writeFileContent(target, "new\r\n");
            return failed && failed->error == EACCES ? 0 : 1;
        });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("kept\r\n"));
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0444));
    }

    void fileWithSeveralNames_isWrittenInPlace_soEveryNameGetsTheContent()
    {
        writeFile(target, "earlier content\r\n");
        const QString other = directory->filePath("other name.txt");
        QVERIFY(::link(bytesOf(target).constData(), bytesOf(other).constData()) == 0);
        QVERIFY(!writeFileContent(target, "new\r\n"));
        QCOMPARE(readFile(other), QByteArray("new\r\n"));
        QCOMPARE(statOf(target).st_ino, statOf(other).st_ino);
    }

    void extendedAttributes_stayWithTheFile()
    {
        writeFile(target, "earlier\r\n");
        const QByteArray note = "kept";
        if (::setxattr(bytesOf(target).constData(), "user.note", note.constData(), note.size(),
                       0) != 0)
            QSKIP("this file system keeps no user attributes");
        QVERIFY(!writeFileContent(target, "new\r\n"));
        QByteArray value(16, '\0');
        const ssize_t size =
            ::getxattr(bytesOf(target).constData(), "user.note", value.data(), value.size());
        QCOMPARE(value.first(std::max<ssize_t>(size, 0)), note);
    }

    void fileMountedOverItsName_isWrittenInPlace()
    {
        const QString source = directory->filePath("mounted.txt");
        writeFile(source, "earlier\r\n");
        writeFile(target, "hidden\r\n");
        if (::mount(bytesOf(source).constData(), bytesOf(target).constData(), nullptr, MS_BIND,
                    nullptr) != 0)
            QSKIP("no bind mounts here");
        const FileOutcome failed = writeFileContent(target, "new\r\n");
        ::umount2(bytesOf(target).constData(), MNT_DETACH);
        QVERIFY(!failed);
        QCOMPARE(readFile(source), QByteArray("new\r\n"));
    }

    void theProgramSurvivesAFileSizeLimit()
    {
        // Without the start-up call, SIGXFSZ would end the child.
        const int status = runInChild([&] {
            ignoreFileSizeLimitSignal();
            const rlimit limit{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const FileOutcome failed = writeFileContent(target, QByteArray(4096, 'x'));
            return failed && failed->error == EFBIG ? 0 : 1;
        });
        QCOMPARE(status, 0);
    }

private:
    QList<QByteArray> filesInDirectory() const { return directoryEntries(directory->path()); }

    // The folder: readable, not writable, by the unprivileged user; the file: writable.
    // The folder may be read but not written, by its owner too; the file may
    // be written by anyone.
    void allowOnlyTheFileToBeWritten()
    {
        QVERIFY(::chmod(bytesOf(directory->path()).constData(), 0555) == 0);
        QVERIFY(::chmod(bytesOf(target).constData(), 0666) == 0);
    }

    std::optional<QTemporaryDir> directory;
    QString target;
};

QTEST_APPLESS_MAIN(SafeWriterTest)
#include "tst_safe_writer.moc"
