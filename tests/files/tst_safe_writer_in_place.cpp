#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(encodeBytes(path).constData(), &info);
    return info;
}

// Sets or clears the folder's append-only flag (chattr +a); an errno value, or 0.
int setAppendOnly(const QString& folder, bool on)
{
    const int handle = ::open(encodeBytes(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    int error = handle < 0 || ::ioctl(handle, FS_IOC_GETFLAGS, &flags) != 0 ? errno : 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    if (error == 0 && ::ioctl(handle, FS_IOC_SETFLAGS, &flags) != 0)
        error = errno;
    if (handle >= 0)
        ::close(handle);
    return error;
}

long peakResidentKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// A file with two names is written in place, so that both names keep
// naming it; what that write keeps, and what it gives back when it ends early.
class SafeWriterInPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        target = directory->filePath("out.txt");
        otherName = directory->filePath("other name.txt");
    }

    void cleanup()
    {
        setAppendOnly(directory->path(), false);
        ::chmod(encodeBytes(directory->path()), 0700);
    }

    void largeFile_isNeverReadWhole()
    {
        // Mostly a hole: large to the writer, small on disk.
        constexpr qint64 largeSize = qint64(256) << 20;
        writeFile(target, "earlier start\r\n");
        QVERIFY(::truncate(encodeBytes(target), largeSize) == 0);
        giveNames();
        // Where no copy can be made beside it, so that only the write itself counts.
        QVERIFY(::chmod(encodeBytes(target), 0666) == 0);
        QVERIFY(::chmod(encodeBytes(directory->path()), 0555) == 0);
        const QByteArray content(64 << 10, 'n');
        const int status = runAsUnprivileged([&] {
            const long before = peakResidentKilobytes();
            if (writeFileContent(target, content).failure)
                return 1;
            return peakResidentKilobytes() - before < (largeSize >> 10) / 4 ? 0 : 2;
        });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(otherName), content);
    }

    void saveGivenUpPartWay_putsTheEarlierContentBack()
    {
        const QByteArray earlier(3 << 20, 'e');
        writeFile(target, earlier);
        giveNames();
        {
            SafeWriter writer;
            QVERIFY(!writer.open(target));
            // More than the writer gathers before it writes.
            writer.write(QByteArray(2 << 20, 'n'));
            QVERIFY(readFile(target).startsWith("nnnn"));
            // Were the program ended now, the earlier content would be beside it.
            const QList<QByteArray> names = directoryEntries(directory->path());
            QCOMPARE(names.size(), 3);
            QVERIFY(names.first().startsWith(".out.txt.earlier-"));
            QCOMPARE(readFile(directory->filePath(decodeBytes(names.first()))), earlier);
        }
        QCOMPARE(readFile(target), earlier);
        QCOMPARE(directoryEntries(directory->path()),
                 (QList<QByteArray>{"other name.txt", "out.txt"}));
    }

    void shorterOrLongerContent_endsWhereTheNewContentEnds_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("shorter") << QByteArray(5000, 'e') << QByteArray("new\r\n");
        QTest::newRow("longer") << QByteArray("e\r\n") << QByteArray(5000, 'n');
        QTest::newRow("empty") << QByteArray("e\r\n") << QByteArray();
        QTest::newRow("more than the writer gathers")
            << QByteArray(3 << 20, 'e') << QByteArray((5 << 20) + 3, 'n');
    }

    void shorterOrLongerContent_endsWhereTheNewContentEnds()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, content);
        writeFile(target, earlier);
        giveNames();
        QVERIFY(!writeFileContent(target, content).failure);
        QCOMPARE(readFile(otherName), content);
        QCOMPARE(directoryEntries(directory->path()),
                 (QList<QByteArray>{"other name.txt", "out.txt"}));
    }

    void writableFileInAFolderTheUserMayNotWrite_isWrittenInPlace()
    {
        writeFile(target, "a much longer earlier content\r\n");
        allowOnlyTheFileToBeWritten();
        const int status =
            runAsUnprivileged([&] { return writeFileContent(target, "new\r\n").failure ? 1 : 0; });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        QCOMPARE(directoryEntries(directory->path()), QList<QByteArray>{"out.txt"});
    }

    // A folder where files can be made but none renamed or removed: the file
    // is written in place, or made under its own name, and no file of the
    // save's own is made there, which could never be removed.
    void appendOnlyFolder_isWrittenInPlace_leavingNothingBehind_data()
    {
        QTest::addColumn<QByteArray>("earlier"); // empty: no file yet
        QTest::newRow("shorter content") << QByteArray("a much longer earlier content\r\n");
        QTest::newRow("longer content") << QByteArray("e\r\n");
        QTest::newRow("new file") << QByteArray();
    }

    void appendOnlyFolder_isWrittenInPlace_leavingNothingBehind()
    {
        QFETCH(QByteArray, earlier);
        if (!runningAsRoot())
            QSKIP("only root can make a folder append-only");
        if (!earlier.isEmpty())
            writeFile(target, earlier);
        const ino_t before = earlier.isEmpty() ? 0 : statOf(target).st_ino;
        if (const int error = setAppendOnly(directory->path(), true))
            QSKIP(qPrintable("the temporary folder's file system keeps no append-only flag: " +
                             QString::fromLocal8Bit(std::strerror(error))));
        for (const QByteArray& content :
             {QByteArray("new\r\n"), QByteArray("newer, and longer\r\n")}) {
            const SaveOutcome saved = writeFileContent(target, content);
            QVERIFY2(!saved.failure,
                     saved.failure ? qPrintable(failureMessage("The list", *saved.failure)) : "");
            QVERIFY(!saved.note);
            QCOMPARE(readFile(target), content);
            QCOMPARE(directoryEntries(directory->path()), QList<QByteArray>{"out.txt"});
        }
        if (before != 0)
            QCOMPARE(statOf(target).st_ino, before);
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
            const FileOutcome failed = writeFileContent(target, QByteArray(200, 'x')).failure;
            return failed && failed->error == EFBIG && !failed->leftIncomplete ? 0 : 1;
        });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), earlier);
    }

    void fileMountedOverItsName_isWrittenInPlace()
    {
        const QString source = directory->filePath("mounted.txt");
        writeFile(source, "earlier\r\n");
        writeFile(target, "hidden\r\n");
        if (::mount(encodeBytes(source), encodeBytes(target), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("no bind mounts here");
        const FileOutcome failed = writeFileContent(target, "new\r\n").failure;
        ::umount2(encodeBytes(target), MNT_DETACH);
        QVERIFY(!failed);
        QCOMPARE(readFile(source), QByteArray("new\r\n"));
    }

    // The copy of the earlier content is written whole and synced, and so is
    // the folder that holds its name, before the first byte of the file is
    // overwritten: the file system notes each request in the order answered.
    void earlierCopy_isSyncedBeforeTheFileIsOverwritten()
    {
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString backing = directory->filePath("backing");
        QVERIFY(QDir().mkpath(backing + "/folder"));
        writeFile(backing + "/folder/out.txt", QByteArray(3 << 20, 'e'));
        QVERIFY(::link(encodeBytes(backing + "/folder/out.txt"),
                       encodeBytes(backing + "/folder/other name.txt")) == 0);
        const QString record = directory->filePath("requests");
        FuseMount mount({"--record=" + record}, backing);
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));

        QVERIFY(!writeFileContent(mount.path("folder/out.txt"), "new\r\n").failure);

        const QList<QByteArray> requests = readFile(record).split('\n');
        const qsizetype overwritten = requests.indexOf("write folder/out.txt");
        QVERIFY(overwritten > 0);
        const QList<QByteArray> before = requests.first(overwritten);
        QVERIFY(!before.isEmpty() && before.first().startsWith("create folder/.out.txt.earlier-"));
        const QByteArray copy = before.first().sliced(int(sizeof "create ") - 1);
        const qsizetype copySynced = before.lastIndexOf("fsync " + copy);
        QVERIFY2(copySynced > 0 && before.lastIndexOf("write " + copy) < copySynced,
                 before.join('\n').constData());
        QVERIFY(before.sliced(copySynced).contains("fsyncdir folder"));
        QCOMPARE(readFile(backing + "/folder/other name.txt"), QByteArray("new\r\n"));
        QCOMPARE(directoryEntries(backing + "/folder"),
                 (QList<QByteArray>{"other name.txt", "out.txt"}));
    }

private:
    // The folder: readable, not writable, by the unprivileged user; the file: writable.
    void allowOnlyTheFileToBeWritten()
    {
        QVERIFY(::chmod(encodeBytes(directory->path()), 0555) == 0);
        QVERIFY(::chmod(encodeBytes(target), 0666) == 0);
    }

    void giveNames() { QVERIFY(::link(encodeBytes(target), encodeBytes(otherName)) == 0); }

    std::optional<QTemporaryDir> directory;
    QString target;
    QString otherName;
};

QTEST_APPLESS_MAIN(SafeWriterInPlaceTest)
#include "tst_safe_writer_in_place.moc"
