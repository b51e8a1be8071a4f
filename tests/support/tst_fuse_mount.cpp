/*
 * Checks the FUSE test file system through FuseMount: that it passes files through and leaves
 * nothing behind, that a failed start reports the daemon's words, and that each misbehaviour holds
 * or refuses only what it names. Calls that may never answer run on a PendingCall thread and are
 * watched for waitMs; unmounting must then end them with a lost connection. Helpers turn each
 * system call into 0 or its errno, so results compare as numbers.
 */
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/pending_call.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

using MountCall = std::function<int(const FuseMount&)>;

QByteArray bytes(const QString& path)
{
    return QFile::encodeName(path);
}

int errorOf(bool succeeded)
{
    // The call is evaluated as the argument before this runs, so errno is still the one that call
    // left.
    return succeeded ? 0 : errno;
}

int statusOf(const QString& path)
{
    struct stat status {};
    return errorOf(::stat(bytes(path).constData(), &status) == 0);
}

int listingOf(const QString& path)
{
    DIR* directory = ::opendir(bytes(path).constData());
    if (directory == nullptr)
        return errno;
    // readdir returns null both at the end and on failure; clearing errno first makes 0 mean that
    // the listing reached its end.
    errno = 0;
    while (::readdir(directory) != nullptr) {
    }
    const int error = errno;
    ::closedir(directory);
    return error;
}

int openingOf(const QString& path, int flags)
{
    // The mode matters only when flags hold O_CREAT.
    const int descriptor = ::open(bytes(path).constData(), flags, 0644);
    if (descriptor < 0)
        return errno;
    ::close(descriptor);
    return 0;
}

// The first byte of a file opened at once; the read alone may wait.
int readingOf(int descriptor)
{
    char byte = 0;
    return errorOf(::read(descriptor, &byte, 1) == 1);
}

// How a call left waiting on a mount that ended fails: ECONNABORTED for a
// request the kernel had sent, ENOTCONN for one it had not yet.
bool isConnectionLost(int error)
{
    return error == ENOTCONN || error == ECONNABORTED;
}

void makeTree(const FuseMount& mount, const QStringList& folders, const QStringList& files)
{
    // Made in the backing folder, so nothing waits on a slow or dead folder of the mount; each
    // file holds "content of " and its own path, which tests compare against.
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(mount.backingPath(folder)));
    for (const QString& file : files)
        writeFile(mount.backingPath(file), "content of " + file.toUtf8());
}

int attributeErrorOf(const QByteArray& path)
{
    return errorOf(::setxattr(path.constData(), "user.test", "1", 1, 0) == 0);
}
// -1 is no errno: the expected attribute error is then measured on the backing file, whose file
// system may or may not allow user attributes.
constexpr int asTheBackingFolderDoes = -1; // user attributes where the backing has them

constexpr int waitMs = 300; // how long a call that never answers is watched

} // namespace

// The test file system itself: each way it misbehaves, so that a broken
// instrument shows here rather than as a program test that passes for nothing.
class FuseMountTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without a way to mount, every test here is skipped rather than failed.
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void mount_passesThrough_andEndsWithoutTrace()
    {
        // Held by pointer so that the mount can be ended midway and its traces checked.
        auto mount = std::make_unique<FuseMount>();
        QVERIFY2(mount->isMounted(), qPrintable(mount->errorString()));
        // Kept as bytes because after the reset the object that knows the path is gone.
        const QByteArray mountPoint = bytes(mount->path());
        QCOMPARE(mountedFileSystemType(mountPoint), QByteArray("fuse.zembrik_test_fs"));
        // A name that is not valid UTF-8, written raw, shows that names pass through as bytes.
        const QByteArray odd("odd-\xff\xfe-name");
        writeRawFile(bytes(mount->backingPath()) + '/' + odd, "odd");
        writeFile(mount->path("made-through-the-mount"), "new");
        QCOMPARE(directoryEntries(mount->path()),
                 (QList<QByteArray>{"made-through-the-mount", odd}));
        QCOMPARE(readFile(mount->backingPath("made-through-the-mount")), QByteArray("new"));
        const QString backing = mount->backingPath();
        mount.reset();
        QCOMPARE(mountedFileSystemType(mountPoint), QByteArray());
        QVERIFY(!QFileInfo::exists(QFile::decodeName(mountPoint)));
        QVERIFY(!QFileInfo::exists(backing));
    }

    void mount_thatFails_saysWhy()
    {
        // The option needs a value the daemon accepts; errorString carries the daemon's log, which
        // must name the rejected option.
        FuseMount mount({"--refuse-modes=EACCES"});
        QVERIFY(!mount.isMounted());
        QVERIFY2(mount.errorString().contains("not understood: --refuse-modes=EACCES"),
                 qPrintable(mount.errorString()));
    }

    void slowFolder_opensAndListsOnlyAfterTheDelay()
    {
        FuseMount mount({"--slow=slow", "--delay=" + QString::number(waitMs)});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        makeTree(mount, {"slow"}, {"slow/a"});
        QElapsedTimer timer;
        timer.start();
        DIR* directory = ::opendir(bytes(mount.path("slow")).constData());
        QVERIFY2(directory != nullptr, strerror(errno));
        // restart() returns the time so far and starts again, so opening and listing are timed
        // apart, and each must take at least the delay.
        const qint64 opening = timer.restart();
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(directory))
            names.append(entry->d_name);
        const qint64 listing = timer.elapsed();
        ::closedir(directory);
        QVERIFY2(opening >= waitMs, qPrintable(QString::number(opening)));
        QVERIFY2(listing >= waitMs, qPrintable(QString::number(listing)));
        // readdir gives no fixed order.
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (QList<QByteArray>{".", "..", "a"}));
    }

    void slowFolder_showsAtOnce_whileItsListingWaits()
    {
        // A ten-minute delay: the listing cannot finish by itself during the test.
        FuseMount mount({"--slow=slow", "--delay=600000"});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        makeTree(mount, {"slow", "quick"}, {"slow/a", "quick/b"});
        const PendingCall listing([path = mount.path("slow")] { return listingOf(path); });
        QVERIFY(!listing.finishesWithin(waitMs));
        // While the listing waits, the folder's own status and a name inside it still answer;
        // answerOf turns a hang into ETIMEDOUT.
        QCOMPARE(answerOf([path = mount.path("slow")] { return statusOf(path); }), 0);
        QCOMPARE(answerOf([path = mount.path("slow/a")] { return statusOf(path); }), 0);
        QCOMPARE(directoryEntries(mount.path("quick")), QList<QByteArray>{"b"});
        QVERIFY(!listing.finishesWithin(0));
        // Ending the mount must free the waiting listing with a lost connection.
        mount.unmount();
        QVERIFY(listing.finishesWithin(5000));
        QVERIFY2(isConnectionLost(listing.error()), strerror(listing.error()));
    }

    void neverFolder_holdsEveryCall_untilTheMountEnds_data()
    {
        QTest::addColumn<MountCall>("call");
        using Mount = const FuseMount&;
        QTest::newRow("status") << MountCall([](Mount m) { return statusOf(m.path("dead")); });
        QTest::newRow("listing") << MountCall([](Mount m) { return listingOf(m.path("dead")); });
        QTest::newRow("status below")
            << MountCall([](Mount m) { return statusOf(m.path("dead/inner/file")); });
        QTest::newRow("open below")
            << MountCall([](Mount m) { return openingOf(m.path("dead/inner/file"), O_RDONLY); });
        QTest::newRow("create below") << MountCall(
            [](Mount m) { return openingOf(m.path("dead/new"), O_WRONLY | O_CREAT | O_EXCL); });
        // Renaming into the dead folder waits too, though its source folder is alive.
        QTest::newRow("rename into") << MountCall([](Mount m) {
            return errorOf(::rename(bytes(m.path("alive/file")).constData(),
                                    bytes(m.path("dead/file")).constData()) == 0);
        });
    }

    void neverFolder_holdsEveryCall_untilTheMountEnds()
    {
        QFETCH(MountCall, call);
        FuseMount mount({"--never=dead"});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        makeTree(mount, {"dead/inner", "alive"}, {"dead/inner/file", "alive/file"});
        // Captures the mount by reference; pending is destroyed before mount, after unmount has
        // freed its call.
        const PendingCall pending([&mount, call] { return call(mount); });
        // Should the call end early, its errno shows in the message.
        QVERIFY2(!pending.finishesWithin(waitMs), strerror(pending.error()));
        // Everything else answers meanwhile, the dead folder's name included.
        QCOMPARE(answerOf([root = mount.path()] { return listingOf(root); }), 0);
        // The root, parent of the dead folder, still lists, and a file beside the dead folder
        // still reads.
        QCOMPARE(directoryEntries(mount.path()), (QList<QByteArray>{"alive", "dead"}));
        QCOMPARE(readFile(mount.path("alive/file")), QByteArray("content of alive/file"));
        QVERIFY(!pending.finishesWithin(0));
        mount.unmount();
        QVERIFY(pending.finishesWithin(5000));
        QVERIFY2(isConnectionLost(pending.error()), strerror(pending.error()));
    }

    // Each held request keeps a thread of the daemon; libfuse's default of ten
    // would leave nothing to answer the rest.
    void neverFolders_manyHeldCalls_leaveTheRestAnswering()
    {
        // Sixteen, more than that default, each on a folder of its own so that none waits behind
        // another.
        constexpr int heldCount = 16;
        QStringList options;
        for (int index = 0; index < heldCount; ++index)
            options.append("--never=dead" + QString::number(index));
        FuseMount mount(options);
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        makeTree(mount, {"alive"}, {"alive/file"});
        std::vector<std::unique_ptr<PendingCall>> held;
        for (int index = 0; index < heldCount; ++index) {
            const QString path = mount.path("dead" + QString::number(index));
            held.push_back(std::make_unique<PendingCall>([path] { return statusOf(path); }));
        }
        QVERIFY(!held.back()->finishesWithin(waitMs));
        const QString alive = mount.path("alive/file");
        // With every held call taking a daemon thread, a new open must still answer.
        QCOMPARE(answerOf([alive] { return openingOf(alive, O_RDONLY); }), 0);
        mount.unmount();
        // Every held lookup ends once the mount does.
        for (const auto& call : held)
            QVERIFY(call->finishesWithin(5000));
    }

    void neverReadFile_opens_butItsReadWaits()
    {
        FuseMount mount({"--never-read=stuck"});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        makeTree(mount, {}, {"stuck", "fine"});
        QCOMPARE(readFile(mount.path("fine")), QByteArray("content of fine"));
        // Status and open answer at once; only the read of this file waits.
        QCOMPARE(statusOf(mount.path("stuck")), 0);
        const int descriptor = ::open(bytes(mount.path("stuck")).constData(), O_RDONLY);
        QVERIFY2(descriptor >= 0, strerror(errno));
        const PendingCall reading([descriptor] { return readingOf(descriptor); });
        QVERIFY(!reading.finishesWithin(waitMs));
        mount.unmount();
        QVERIFY(reading.finishesWithin(5000));
        QVERIFY2(isConnectionLost(reading.error()), strerror(reading.error()));
        ::close(descriptor);
    }

    void refusedModes_failWithTheChosenError_whileFilesStillWork_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("modeError");
        QTest::addColumn<int>("attributeError");
        // With no option nothing is refused: mode changes succeed and attributes behave as on the
        // backing folder.
        QTest::newRow("passed through") << QString() << 0 << asTheBackingFolderDoes;
        QTest::newRow("EPERM") << "--refuse-modes=EPERM" << EPERM << EPERM;
        QTest::newRow("EOPNOTSUPP") << "--refuse-modes=EOPNOTSUPP" << EOPNOTSUPP << EOPNOTSUPP;
        // The kernel turns ENOSYS for an attribute call into EOPNOTSUPP.
        QTest::newRow("ENOSYS") << "--refuse-modes=ENOSYS" << ENOSYS << EOPNOTSUPP;
    }

    void refusedModes_failWithTheChosenError_whileFilesStillWork()
    {
        QFETCH(QString, option);
        QFETCH(int, modeError);
        QFETCH(int, attributeError);
        // An empty option would still reach the daemon as an argument, so it is left out.
        FuseMount mount(option.isEmpty() ? QStringList{} : QStringList{option});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        const QByteArray file = bytes(mount.path("new"));
        const int descriptor = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY2(descriptor >= 0, strerror(errno));
        // Writing and fsync must succeed in every row: only mode, owner and attribute changes are
        // refused.
        QCOMPARE(errorOf(::write(descriptor, "data", 4) == 4), 0);
        QCOMPARE(errorOf(::fsync(descriptor) == 0), 0);
        QCOMPARE(errorOf(::fchmod(descriptor, 0644) == 0), modeError);
        ::close(descriptor);
        QCOMPARE(errorOf(::chmod(file.constData(), 0640) == 0), modeError);
        // Setting the owner to the current ids changes nothing, so it succeeds without privilege
        // when passed through.
        QCOMPARE(errorOf(::chown(file.constData(), ::geteuid(), ::getegid()) == 0), modeError);
        if (attributeError == asTheBackingFolderDoes)
            attributeError = attributeErrorOf(bytes(mount.backingPath("new")));
        QCOMPARE(attributeErrorOf(file), attributeError);
        const QByteArray renamed = bytes(mount.path("renamed"));
        // Renaming and removing still work with modes refused, and the backing folder ends empty.
        QCOMPARE(errorOf(::rename(file.constData(), renamed.constData()) == 0), 0);
        QCOMPARE(readFile(mount.backingPath("renamed")), QByteArray("data"));
        QCOMPARE(errorOf(::unlink(renamed.constData()) == 0), 0);
        QCOMPARE(directoryEntries(mount.backingPath()), QList<QByteArray>());
    }
};

// No GUI is needed, so the test runs under QCoreApplication.
QTEST_GUILESS_MAIN(FuseMountTest)
#include "tst_fuse_mount.moc"
