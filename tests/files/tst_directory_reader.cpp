/*
 * Tests the file layer's reading of directories: listing file names, listing and probing
 * subdirectories, finding the start directory, and sorting and joining names. Each test function
 * gets a fresh temporary directory from init. Tests that depend on permissions run their checks in
 * a lambda passed to runAsUnprivileged or runInChild and compare the status it returns with 0.
 * Names are passed to the system as bytes through encodeBytes, so names that are not valid UTF-8
 * can be made and read.
 */
#include "files/directory_reader.h"
#include "files/file_names.h"
#include "files/name_codec.h"
#include "files/open_directory.h"
#include "files/subdirectories.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class DirectoryReaderTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The first call finds no directory; later calls first clear the previous test's tree with
        // removeTree, then emplace makes a new one, so every test function starts empty.
        if (directory)
            removeTree(directory->path());
        directory.emplace();
        QVERIFY(directory->isValid());
    }

    void readFileNames_ofARemovedDirectory_saysWhy()
    {
        const QString gone = directory->filePath("gone");
        QVERIFY(QDir().mkdir(gone));
        QVERIFY(QDir().rmdir(gone));
        // The directory is made and then removed, so the path is known to have existed under a
        // writable parent and now does not.
        const FileResult<FileNames> read = readFileNames(gone);
        QVERIFY(!read.ok());
        QVERIFY(read.failure().isMissing());
        // The message is the given subject, then the quoted path, then the system's text for the
        // error.
        QCOMPARE(failureMessage("The files", read.failure()),
                 QString("The files could not be listed in \"%1\": No such file or directory")
                     .arg(gone));
    }

    // A link counts as what it points to when that can be checked, and as a
    // link, among the files, when it cannot: here as an ordinary user in a
    // directory that user may list but not enter (mode 644), where nothing
    // can be looked through.
    void links_whoseTargetCannotBeChecked_areListedAmongTheFiles()
    {
        QDir root(directory->path());
        const QString listOnly = root.filePath("list-only");
        QVERIFY(root.mkpath("list-only/sub"));
        QVERIFY(root.mkpath("target"));
        writeFile(listOnly + "/a.txt", "x");
        QVERIFY(QFile::link(root.filePath("target"), listOnly + "/to-dir"));
        QVERIFY(QFile::link("nowhere", listOnly + "/dangling"));
        // Others must be able to pass through the temporary directory to reach list-only when the
        // check runs as another user.
        QVERIFY(::chmod(encodeBytes(directory->path()).constData(), 0755) == 0);
        // Mode 644 gives others read but not execute: the names can be listed, but no entry can be
        // looked up to learn what it is.
        QVERIFY(::chmod(encodeBytes(listOnly).constData(), 0644) == 0);

        // Gives the files and the subdirectories, each joined by '|', with " / " between the two
        // groups.
        const auto listed = [&] {
            return readFileNames(listOnly).value().names.toStrings().join('|') + " / " +
                   readSubdirectories(OpenDirectory::at(listOnly)).names.join('|');
        };
        // Root resolves to-dir to a directory, while dangling stays among the files because it
        // points nowhere.
        if (runningAsRoot()) // root looks through every directory
            QCOMPARE(listed(), QString("a.txt|dangling / sub|to-dir"));
        // As another user, to-dir cannot be followed, so it moves to the files.
        const QString expectedAsNobody = "a.txt|dangling|to-dir / sub";
        const int status = runAsUnprivileged([&] { return listed() == expectedAsNobody ? 0 : 1; });
        ::chmod(encodeBytes(listOnly).constData(), 0755);
        // The mode is put back before the comparison, because a failing QCOMPARE returns from the
        // test.
        QCOMPARE(status, 0);
    }

    void readSubdirectories_takesDirectoriesAndLinksToThem_notDotNames()
    {
        QDir root(directory->path());
        for (const char* name : {"Beta", "alpha", ".dot", "target"})
            QVERIFY(root.mkdir(name));
        writeFile(root.filePath("file"), "x");
        // A pipe, a plain file and a link to a file are all non-directories, and none of them may
        // be listed.
        QVERIFY(::mkfifo(encodeBytes(root.filePath("pipe")).constData(), 0644) == 0);
        QVERIFY(QFile::link(root.filePath("target"), root.filePath("link")));
        QVERIFY(QFile::link(root.filePath("file"), root.filePath("file-link")));
        // The byte 0xE9 on its own is not valid UTF-8; the expected list shows it read back as
        // U+DCE9, that is 0xDC00 plus the byte.
        writeRawFile(encodeBytes(root.path()) + "/caf\xe9", "");
        QVERIFY(::mkdir((encodeBytes(root.path()) + "/d\xe9j\xe0").constData(), 0755) == 0);
        const SubdirectoryListing listing = readSubdirectories(OpenDirectory::at(root.path()));
        // Sorting ignores case, so alpha comes before Beta. The link is listed because its target
        // is a directory, and .dot is left out.
        QCOMPARE(listing.names,
                 (QStringList{"alpha", "Beta", QString("d") + QChar(0xDCE9) + "j" + QChar(0xDCE0),
                              "link", "target"}));
        QVERIFY(listing.stamp.exists);
    }

    void probeSubdirectories_answersFromTheFirstNamesOnly_data()
    {
        QTest::addColumn<QStringList>("directories");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("presence");
        const auto none = int(SubdirectoryPresence::None);
        QTest::newRow("empty") << QStringList{} << 0 << none;
        QTest::newRow("files only") << QStringList{} << 10 << none;
        QTest::newRow("a dot directory only") << QStringList{".git"} << 10 << none;
        QTest::newRow("a subdirectory")
            << QStringList{"sub"} << 10 << int(SubdirectoryPresence::Some);
        QTest::newRow("a link to a directory")
            << QStringList{"@link"} << 0 << int(SubdirectoryPresence::Some);
        // 3000 files are more names than the probe reads, so it can only answer MayHave.
        QTest::newRow("more names than it reads")
            << QStringList{} << 3000 << int(SubdirectoryPresence::MayHave);
    }

    void probeSubdirectories_answersFromTheFirstNamesOnly()
    {
        QFETCH(QStringList, directories);
        QFETCH(int, files);
        QFETCH(int, presence);
        QDir root(directory->path());
        QVERIFY(root.mkdir("probed"));
        for (const QString& name : directories) {
            // A leading '@' makes a link to the temporary directory in place of a real
            // subdirectory.
            if (name.startsWith('@'))
                QVERIFY(QFile::link(root.path(), root.filePath("probed/" + name.mid(1))));
            else
                QVERIFY(root.mkdir("probed/" + name));
        }
        for (int i = 0; i < files; ++i)
            writeFile(root.filePath(QString("probed/%1.txt").arg(i)), "");
        QCOMPARE(int(probeSubdirectories(OpenDirectory::at(root.filePath("probed")))), presence);
    }

    void probeSubdirectories_directoryThatCannotBeListed_hasNoneToShow()
    {
        QDir root(directory->path());
        QVERIFY(root.mkpath("closed/sub"));
        QVERIFY(::chmod(encodeBytes(root.path()).constData(), 0755) == 0);
        // Mode 0311 gives others execute but not read: closed can be entered but not listed, so
        // the sub inside it stays unseen.
        QVERIFY(::chmod(encodeBytes(root.filePath("closed")).constData(), 0311) == 0);
        const int status = runAsUnprivileged([&] {
            const auto found = probeSubdirectories(OpenDirectory::at(root.filePath("closed")));
            return found == SubdirectoryPresence::None ? 0 : 1;
        });
        QCOMPARE(status, 0);
    }

    // Deeper than the system resolves a path in one call (PATH_MAX): reached
    // step by step, for the tree and for the file list.
    void directoryBeyondThePathLengthLimit_isReadAlike()
    {
        const int levels = 1000; // "/level" a thousand times: 6000 bytes
        QString deepest = directory->path();
        // The chain is built with mkdirat and openat relative to an open handle, so no call is
        // ever given the whole path.
        int handle = ::open(encodeBytes(deepest).constData(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < levels; ++level) {
            QVERIFY(::mkdirat(handle, "level", 0755) == 0);
            const int next = ::openat(handle, "level", O_RDONLY | O_DIRECTORY);
            ::close(handle);
            handle = next;
            deepest += "/level";
        }
        QVERIFY(::mkdirat(handle, "sub", 0755) == 0);
        const int file = ::openat(handle, "a.txt", O_CREAT | O_WRONLY, 0644);
        ::close(file);
        ::close(handle);
        // Makes sure the path really is longer than a single call can resolve.
        QVERIFY(encodeBytes(deepest).size() > PATH_MAX);

        QCOMPARE(readSubdirectories(OpenDirectory::at(deepest)).names, QStringList{"sub"});
        QCOMPARE(readFileNames(deepest).value().names.toStrings(), QStringList{"a.txt"});
        // removeChain works relative to a handle, for the same reason the chain was built that
        // way.
        removeChain(directory->path(), "level");
    }

    void findStartDirectory_workingDirectoryRemoved_isItsNearestExistingAncestor()
    {
        const QByteArray base = encodeBytes(directory->path());
        // The non-UTF-8 byte checks that removedDirectory keeps the exact bytes of the removed
        // path.
        const QByteArray gone = base + "/gone\xe9/deeper";
        QVERIFY(::mkdir((base + "/gone\xe9").constData(), 0755) == 0);
        QVERIFY(::mkdir(gone.constData(), 0755) == 0);
        const QString original = QDir::currentPath();
        QVERIFY(::chdir(gone.constData()) == 0);
        ::rmdir(gone.constData());
        ::rmdir((base + "/gone\xe9").constData());
        const StartDirectory start = findStartDirectory();
        // The working directory is restored before any check, so a failing check does not leave
        // the process inside a removed directory.
        QDir::setCurrent(original);
        QVERIFY(start.workingDirectoryRemoved);
        QCOMPARE(encodeBytes(start.removedDirectory), gone);
        // Both removed levels are skipped, and the nearest existing ancestor is the temporary
        // directory itself.
        QCOMPARE(start.path, directory->path());

        const StartDirectory here = findStartDirectory();
        QVERIFY(!here.workingDirectoryRemoved);
        QCOMPARE(here.path, original);
    }

    // Some sandboxes and containers have no /proc: a folder the user may list
    // but not enter is listed all the same, and a removed start directory is
    // found from what the shell recorded ($PWD).
    void withoutProc_listsAFolderThatCannotBeEntered_andFindsARemovedStart()
    {
        if (::geteuid() != 0)
            QSKIP("hiding /proc from a process needs root (a mount namespace)");
        const QByteArray base = encodeBytes(directory->path());
        QVERIFY(::mkdir((base + "/listed-only").constData(), 0755) == 0);
        QVERIFY(::mkdir((base + "/listed-only/inner").constData(), 0755) == 0);
        // Mode 0744 gives others read without execute, so listed-only can be listed but not
        // entered.
        QVERIFY(::chmod((base + "/listed-only").constData(), 0744) == 0);
        QVERIFY(::chmod(base.constData(), 0755) == 0);
        QVERIFY(::mkdir((base + "/gone").constData(), 0777) == 0);
        const int status = runInChild([&] {
            if (!hideProc())
                return 10;
            // The process stands in gone, then removes it through its parent. Each failing step
            // returns its own status from 10 to 14, so the failing step can be told apart.
            if (::chdir((base + "/gone").constData()) != 0 || ::rmdir("../gone") != 0)
                return 13;
            ::setenv("PWD", (base + "/gone").constData(), 1);
            // The groups and the group id are dropped before the user id, because after setuid the
            // process may no longer change them.
            if (::setgroups(0, nullptr) != 0 || ::setgid(unprivilegedUser) != 0 ||
                ::setuid(unprivilegedUser) != 0)
                return 11;
            const SubdirectoryListing listing =
                readSubdirectories(OpenDirectory::at(directory->path() + "/listed-only"));
            if (listing.names != QStringList{"inner"})
                return 12;
            const StartDirectory start = findStartDirectory();
            // With /proc hidden, the removed start directory must be found from PWD, and its
            // nearest existing ancestor is the temporary directory.
            return start.workingDirectoryRemoved && start.path == directory->path() ? 0 : 14;
        });
        QCOMPARE(status, 0);
    }

    void sortForDisplay_ignoresCaseAndBreaksTiesExactly()
    {
        QStringList names{"b", "B", "a", "_x", "A", "ä"};
        sortForDisplay(names);
        // Compared without case, '_' (0x5F) comes before the letters. Ties are then broken by
        // exact code, so A (0x41) comes before a (0x61). ä sorts after every ASCII letter.
        QCOMPARE(names, (QStringList{"_x", "A", "a", "B", "b", "ä"}));
    }

    void joinPath_usesOneSeparator()
    {
        QCOMPARE(joinPath("/home/user", "x.txt"), QString("/home/user/x.txt"));
        // The root already ends in a separator, so no second one is added.
        QCOMPARE(joinPath("/", "x.txt"), QString("/x.txt"));
    }

private:
    // Removes a chain of directories called name below base, however deep:
    // each step moves the rest of the chain up one level.
    // In this process only: an empty file system in place of /proc.
    static bool hideProc()
    {
        // A new mount namespace is made, and / is made private so the tmpfs laid over /proc does
        // not spread outside it. The final access check makes sure /proc/self is really gone.
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 &&
               ::access("/proc/self", F_OK) != 0;
    }

    static void removeChain(const QString& base, const char* name)
    {
        const int handle = ::open(encodeBytes(base).constData(), O_RDONLY | O_DIRECTORY);
        const QByteArray inner = QByteArray(name) + '/' + name;
        // Each pass moves name/name aside as rest, removes the now empty name, and renames rest
        // back to name, so the chain loses one level per pass. The loop stops when no name/name is
        // left, and removeTree then clears what remains.
        while (::renameat(handle, inner.constData(), handle, "rest") == 0) {
            ::unlinkat(handle, name, AT_REMOVEDIR);
            ::renameat(handle, "rest", handle, name);
        }
        removeTree(base + "/" + name);
        ::close(handle);
    }

    // Optional, so init can destroy the previous test's directory and make a new one in its place.
    std::optional<QTemporaryDir> directory;
};

QTEST_APPLESS_MAIN(DirectoryReaderTest)
#include "tst_directory_reader.moc"
