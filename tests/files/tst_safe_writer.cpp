/*
 * Exercises writeFileContent against a real temporary folder and real faults. Each test slot gets
 * a fresh QTemporaryDir from init() and a target path out.txt inside it, saves through the writer,
 * and then checks the bytes, mode, inode and folder listing with lstat and the fixture helpers.
 * The faults are real ones: a scoped FileSizeLimit, RLIMIT_FSIZE in a child process, named pipes,
 * symlinks, a removed folder and a save run as an unprivileged user in a read-only folder.
 * cleanup() gives the folder back its write permission, so tests that make it 0555 cannot stop
 * QTemporaryDir from deleting it.
 */
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every raw system call in this file takes its path through encodeBytes, so paths reach the system
// in the same byte form the non-UTF-8 test depends on.
QByteArray bytesOf(const QString& path)
{
    return encodeBytes(path);
}

// Uses lstat, so a symlink reports itself and not the file it names; the link tests rely on this.
// If lstat fails, the zero-initialised struct comes back, with st_mode 0.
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
        // emplace destroys the previous slot's QTemporaryDir, which removes that folder, so every
        // test starts in an empty one.
        directory.emplace();
        QVERIFY(directory->isValid());
        target = directory->filePath("out.txt");
    }

    // Runs after every slot; without it, a folder left at 0555 would keep QTemporaryDir from
    // deleting its entries.
    void cleanup() { ::chmod(bytesOf(directory->path()).constData(), 0700); }

    void write_replacesTheFile_andLeavesNothingBeside()
    {
        writeFile(target, "earlier content\r\n");
        QVERIFY(!writeFileContent(target, "new\r\n").failure);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        // Only out.txt is listed, so the save left no temporary file beside the target.
        QCOMPARE(filesInDirectory(), QList<QByteArray>{"out.txt"});
    }

    void fileSizeLimit_failsWithReason_andKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("size");
        // Below the buffer, the failure comes with the final flush; above, part-way.
        QTest::newRow("final flush") << 500;
        // 3 << 20 is 3,145,728 bytes, far above the 500 of the other row, so the limit is reached
        // while data is still being written.
        QTest::newRow("part-way") << (3 << 20);
    }

    void fileSizeLimit_failsWithReason_andKeepsTheEarlierFile()
    {
        QFETCH(int, size);
        writeFile(target, "earlier content\r\n");
        FileOutcome failed;
        {
            // The inner scope limits the FileSizeLimit object to the save call alone, so the
            // checks that follow run outside it.
            const FileSizeLimit limit(100);
            failed = writeFileContent(target, QByteArray(size, 'x')).failure;
        }
        QVERIFY(failed);
        QCOMPARE(failureMessage("The list", *failed),
                 QString("The list could not be saved to \"%1\": File too large").arg(target));
        // The earlier bytes are intact and no partial file remains, so a failed save left the
        // target untouched.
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
        // The pipe is made for every row. The named-pipe row renames it onto the target, one link
        // row points at it, and in the other rows it stays as an extra entry.
        QVERIFY(::mkfifo(bytesOf(pipe).constData(), 0644) == 0);
        if (tag == "directory")
            QVERIFY(QDir().mkdir(target));
        else if (tag == "named pipe")
            QVERIFY(::rename(bytesOf(pipe).constData(), bytesOf(target).constData()) == 0);
        else if (tag == "link to a named pipe")
            QVERIFY(::symlink("pipe", bytesOf(target).constData()) == 0);
        else
            QVERIFY(::symlink("/dev/null", bytesOf(target).constData()) == 0);
        // Recorded with lstat, so for the link rows the inode and mode of the link itself are
        // compared afterwards. This shows the link was not swapped for a regular file.
        const struct stat before = statOf(target);
        QCOMPARE(S_ISLNK(before.st_mode), throughLink);

        // An ordinary open for writing of a FIFO that has no reader blocks, so this call returning
        // at all is part of the check.
        const FileOutcome failed = writeFileContent(target, "x\r\n").failure;
        QVERIFY(failed);
        QCOMPARE(failureReason(*failed), reason);
        const struct stat after = statOf(target);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        // The last row only tests a character device if /dev/null really is one.
        QVERIFY(S_ISCHR(statOf("/dev/null").st_mode));
        // The named-pipe row moved the pipe onto the target, leaving 1 entry. Every other row has
        // the target plus the pipe, giving 2.
        QCOMPARE(filesInDirectory().size(), tag == "named pipe" ? 1 : 2);
    }

    void linkToARegularFile_staysALink_andTheFileItNamesIsReplaced()
    {
        QVERIFY(QDir().mkdir(directory->filePath("real")));
        const QString real = directory->filePath("real/list.txt");
        writeFile(real, "earlier\r\n");
        QVERIFY(::chmod(bytesOf(real).constData(), 0640) == 0);
        // The link target is relative, so it resolves against the temporary folder.
        QVERIFY(::symlink("real/list.txt", bytesOf(target).constData()) == 0);
        QVERIFY(!writeFileContent(target, "new\r\n").failure);
        QVERIFY(S_ISLNK(statOf(target).st_mode));
        QCOMPARE(readFile(real), QByteArray("new\r\n"));
        // The file the link names keeps its 0640 mode; the save does not reset it to a default.
        QCOMPARE(statOf(real).st_mode & 07777, mode_t(0640));
    }

    void newFile_takesTheUsualMode_andAnExistingFileKeepsItsOwn()
    {
        // With umask 022 a new file is expected as 0666 & ~022 = 0644. The earlier mask is
        // restored at once so later tests are unaffected.
        const mode_t mask = ::umask(022);
        QVERIFY(!writeFileContent(target, "x").failure);
        ::umask(mask);
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0644));
        // 0604 differs from the 0644 a new file would get, so seeing it after the second save
        // shows the existing mode was carried over.
        QVERIFY(::chmod(bytesOf(target).constData(), 0604) == 0);
        QVERIFY(!writeFileContent(target, "y").failure);
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0604));
    }

    void noFileCanBeCreatedCompanion_saysSoWithTheSystemsReason_data()
    {
        QTest::addColumn<QString>("name");   // of the target in the temporary folder
        QTest::addColumn<QString>("folder"); // where no file can be created
        QTest::addColumn<QString>("reason");
        // Rows marked true run the save as another user, because root could still create files in
        // a folder of mode 0555.
        QTest::addColumn<bool>("unprivileged");
        // The file exists and may be written, yet nothing can be created beside it.
        QTest::newRow("help text linked into /proc") << "DirectoryListHelp.txt"
                                                     << "/proc/self"
                                                     << "No such file or directory" << false;
        QTest::newRow("folder removed") << "gone/FileList.txt"
                                        << "gone"
                                        << "No such file or directory" << false;
        QTest::newRow("new file in a folder the user may not write") << "FileList.txt"
                                                                     << ""
                                                                     << "Permission denied" << true;
    }

    void noFileCanBeCreatedCompanion_saysSoWithTheSystemsReason()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        QFETCH(bool, unprivileged);
        const QString path = directory->filePath(name);
        // The help-text row makes the target a link to /proc/self/comm, so the folder named in the
        // message is /proc/self and the temporary folder is left alone.
        if (folder.startsWith("/proc"))
            QVERIFY(::symlink("/proc/self/comm", bytesOf(path).constData()) == 0);
        else
            folder = directory->filePath(folder);
        // Creating and then removing the folder leaves a path whose parent no longer exists.
        if (folder.endsWith("gone"))
            QVERIFY(QDir().mkdir(folder) && QDir().rmdir(folder));
        const QString expected =
            QString("The help text could not be saved to \"%1\": no file can be created in the "
                    "folder \"%2\": %3")
                .arg(path, QDir::cleanPath(folder), reason);
        // Returns a number instead of using QVERIFY, so the same check works when it is handed to
        // runAsUnprivileged, whose result is compared with 0.
        const auto save = [&] {
            const FileOutcome failed = writeFileContent(path, "new\r\n").failure;
            return failed && failureMessage("The help text", *failed) == expected ? 0 : 1;
        };
        if (unprivileged)
            QVERIFY(::chmod(bytesOf(directory->path()).constData(), 0555) == 0);
        QCOMPARE(unprivileged ? runAsUnprivileged(save) : save(), 0);
    }

    void pathThatIsNotUtf8_isWrittenByItsBytes()
    {
        // The name is built so that it is not UTF-8. Reading it back and finding one entry shows
        // the save and the read reached the same file.
        const QString path = directory->filePath("caf") + QChar(0xDCE9) + ".txt";
        QVERIFY(!writeFileContent(path, "x\r\n").failure);
        QCOMPARE(readFile(path), QByteArray("x\r\n"));
        QCOMPARE(filesInDirectory().size(), 1);
        // QTemporaryDir passes over names that are not UTF-8.
        QVERIFY(::unlink(bytesOf(path).constData()) == 0);
    }

    void readOnlyFile_isRefused_evenWhereItsFolderMayBeWritten()
    {
        writeFile(target, "kept\r\n");
        // As root, the folder and the file are first given to the unprivileged user. The save then
        // runs as the owner of a writable folder, and only the file's 0444 mode stands in its way.
        if (::geteuid() == 0) {
            QVERIFY(::chown(bytesOf(directory->path()).constData(), unprivilegedUser,
                            unprivilegedUser) == 0);
            QVERIFY(::chown(bytesOf(target).constData(), unprivilegedUser, unprivilegedUser) == 0);
        }
        QVERIFY(::chmod(bytesOf(target).constData(), 0444) == 0);
        const int status = runAsUnprivileged([&] {
            const FileOutcome failed = writeFileContent(target, "new\r\n").failure;
            // Only EACCES counts; any other failure, or a success, ends with 1.
            return failed && failed->error == EACCES ? 0 : 1;
        });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("kept\r\n"));
        // The refused save changed neither the content nor the 0444 mode.
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0444));
    }

    void theProgramSurvivesAFileSizeLimit()
    {
        // Without the start-up call, SIGXFSZ would end the child.
        const int status = runInChild([&] {
            ignoreFileSizeLimitSignal();
            // Sets 16 bytes as both the soft and the hard limit. The 4096-byte content is far over
            // it, so the write must fail with EFBIG while the child keeps running.
            const rlimit limit{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const FileOutcome failed = writeFileContent(target, QByteArray(4096, 'x')).failure;
            return failed && failed->error == EFBIG ? 0 : 1;
        });
        QCOMPARE(status, 0);
    }

private:
    QList<QByteArray> filesInDirectory() const { return directoryEntries(directory->path()); }

    // optional, so init() can build a fresh folder for each slot with emplace.
    std::optional<QTemporaryDir> directory;
    QString target;
};

QTEST_APPLESS_MAIN(SafeWriterTest)
#include "tst_safe_writer.moc"
