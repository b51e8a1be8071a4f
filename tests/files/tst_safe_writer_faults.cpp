/*
 * Drives the writer through refused system calls and through files left by earlier saves. Most
 * cases run the save in a child process where refuseSystemCalls makes chosen calls fail with a
 * chosen errno. The child reports through its status, coded by saveOutcome, with 254 meaning no
 * filter could be installed. The parent then checks the target's content and inode and the
 * folder's listing. In-place rows give the target a second hard link, other.txt, before saving.
 * Other tests check that a later save removes only the leftovers of ended saves and leaves a
 * running SafeWriter's file alone.
 */
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "tests/support/fixtures.h"
#include "tests/support/refused_calls.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Longer than every new content used here, so an in-place write that was not cut short would leave
// part of it in the file.
const QByteArray earlier = "earlier content, longer than the new one\r\n";

// What a save in a child gave: the error (0 when it saved), plus 100 where
// the file may be left incomplete; 253 where it left a descriptor open.
int saveOutcome(const FileOutcome& failed)
{
    // For example, EIO with leftIncomplete set gives EIO + 100. A child status only goes up to
    // 255, so this relies on the errno values used being small.
    return failed ? failed->error + (failed->leftIncomplete ? 100 : 0) : 0;
}

ino_t inodeOf(const QString& path)
{
    // Uses stat, which follows links; a missing file gives inode 0.
    struct stat info {};
    ::stat(encodeBytes(path).constData(), &info);
    return info.st_ino;
}

} // namespace

// Every way a save can fail, or go on without what the file system refuses,
// ends the same way: the target holds the new content or the earlier one, and
// no descriptor and no file of the save's own is left behind.
class SafeWriterFaultTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        target = directory->filePath("out.txt");
    }

    void refusedCall_leavesNoDescriptorAndNoFile_data()
    {
        QTest::addColumn<QString>("way"); // how the target is written
        QTest::addColumn<QByteArrayList>("calls");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("outcome"); // see saveOutcome()
        QTest::addColumn<bool>("saved");

        // saved is derived from the outcome: a row counts as saved exactly when its expected
        // outcome is 0.
        const auto row = [](const char* name, const char* way, const QByteArrayList& calls,
                            int error, int outcome) {
            QTest::newRow(name) << way << calls << error << outcome << (outcome == 0);
        };
        // A file system without Unix modes (FAT, SMB, some FUSE ones) refuses them.
        row("modes not supported", "replace", {"fchmod"}, ENOSYS, 0);
        row("modes refused", "replace", {"fchmod"}, EPERM, 0);
        row("modes not supported here", "replace", {"fchmod"}, EOPNOTSUPP, 0);
        row("attributes not supported", "replace", {"fsetxattr"}, EOPNOTSUPP, 0);
        // The same call failing with an error other than an "unsupported" kind must fail the save.
        row("mode fails", "replace", {"fchmod"}, EIO, EIO);
        row("attribute finds no room", "replace", {"fsetxattr"}, ENOSPC, ENOSPC);
        row("sync fails", "replace", {"fsync"}, EIO, EIO);
        row("rename fails", "replace", {"rename"}, EIO, EIO);
        row("new file: sync fails", "new", {"fsync"}, EIO, EIO);
        row("in place: write fails", "in place", {"pwrite"}, EIO, EIO);
        row("in place: cutting it short fails", "in place", {"ftruncate"}, EIO, EIO);
        row("in place: no copy of the earlier content", "in place", {"copy_file_range", "pwrite"},
            EIO, EIO);
        row("in place: copy made without the kernel's help", "in place",
            {"copy_file_range", "ioctl"}, ENOSYS, 0);
        // Nothing can be put back for certain: the copy beside it stays.
        row("in place: sync fails", "in place", {"fsync"}, EIO, EIO + 100);
    }

    void refusedCall_leavesNoDescriptorAndNoFile()
    {
        QFETCH(QString, way);
        QFETCH(QByteArrayList, calls);
        QFETCH(int, error);
        QFETCH(int, outcome);
        QFETCH(bool, saved);
        const QByteArray content = "new\r\n";
        if (way != "new")
            writeFile(target, earlier);
        if (way == "in place")
            QVERIFY(::link(encodeBytes(target), encodeBytes(directory->filePath("other.txt"))) ==
                    0);
        // The attribute gives fsetxattr something to copy. Only the row that refuses that call
        // needs it, so only that row skips when attributes are not kept.
        if (way == "replace" && ::setxattr(encodeBytes(target), "user.note", "x", 1, 0) != 0 &&
            calls.contains("fsetxattr"))
            QSKIP("this file system keeps no user attributes");
        const ino_t before = inodeOf(target);

        const int status = runInChild([&] {
            // Counted inside the child before the filter is installed, so any descriptor the save
            // leaves open turns the status into 253.
            const int descriptors = openDescriptorCount();
            if (!refuseSystemCalls(calls, error))
                return 254;
            const FileOutcome failed = writeFileContent(target, content).failure;
            return openDescriptorCount() == descriptors ? saveOutcome(failed) : 253;
        });
        if (status == 254)
            QSKIP("no system call filters here");
        QCOMPARE(status, outcome);
        // For a failed new file, the expected text is what readFile gives for a file that does not
        // exist.
        QCOMPARE(readFile(target), saved ? content : way == "new" ? "<unreadable>" : earlier);
        // The inode is kept for in-place rows and for failed saves; a missing target gives 0 both
        // before and after.
        QCOMPARE(inodeOf(target) == before, way == "in place" || !saved);
        QList<QByteArray> left = directoryEntries(directory->path());
        // Above 100, the save may have left the file incomplete, and its copy of the earlier
        // content is expected as the first entry. 17 is the length of the prefix
        // ".out.txt.earlier-".
        if (outcome > 100)
            QCOMPARE(left.takeFirst().first(17), QByteArray(".out.txt.earlier-"));
        QCOMPARE(left, namesOfTheTarget(way, saved));
    }

    void inPlaceWriteThatCannotBePutBack_saysWhereTheEarlierContentIs()
    {
        writeFile(target, earlier);
        QVERIFY(::link(encodeBytes(target), encodeBytes(directory->filePath("other.txt"))) == 0);
        const QString copyPrefix = directory->filePath(".out.txt.earlier-");
        const int status = runInChild([&] {
            if (!refuseSystemCalls({"fsync"}, EIO))
                return 254;
            const FileOutcome failed = writeFileContent(target, "new\r\n").failure;
            if (!failed || !failed->earlierCopy.startsWith(copyPrefix))
                return 1;
            if (readFile(failed->earlierCopy) != earlier)
                return 2;
            const QString expected =
                QString("The list could not be saved to \"%1\": Input/output error. It was "
                        "written in place (a new file could not take its place), and its earlier "
                        "content could not be put back, so it may now be incomplete; a copy of "
                        "its earlier content is kept in \"%2\"")
                    .arg(target, failed->earlierCopy);
            return failureMessage("The list", *failed) == expected ? 0 : 3;
        });
        if (status == 254)
            QSKIP("no system call filters here");
        QCOMPARE(status, 0);
        // The copy may be all that is left of the earlier file: no later save removes it.
        QVERIFY(!writeFileContent(target, "later\r\n").failure);
        // Three entries: out.txt, other.txt and the kept copy, which the later save left in place.
        QCOMPARE(directoryEntries(directory->path()).size(), 3);
    }

    void laterSave_removesWhatEndedSavesLeft_andNothingElse()
    {
        writeFile(target, earlier);
        const QByteArray folder = encodeBytes(directory->path()) + '/';
        // Both are expected to be removed by the next save.
        const QList<QByteArray> leftByEndedSaves{".out.txt.saving-Ab12Cd",
                                                 ".out.txt.saving-000000"};
        // Each must survive. The earlier- name has another prefix, saving-old has a shorter
        // suffix, .other.txt belongs to another file, Pipe01 is a named pipe and Link01 is a
        // symlink.
        QList<QByteArray> others{".out.txt.earlier-Ab12Cd",  ".out.txt.saving-old",
                                 ".other.txt.saving-Ab12Cd", ".out.txt.saving-Pipe01",
                                 ".out.txt.saving-Link01",   "out.txt"};
        // first(3) takes only the regular files; the pipe and the link are made just below, and
        // out.txt already exists.
        for (const QByteArray& name : leftByEndedSaves + others.first(3))
            writeRawFile(folder + name, "left\r\n");
        QVERIFY(::mkfifo(folder + ".out.txt.saving-Pipe01", 0600) == 0);
        QVERIFY(::symlink(folder + ".out.txt.saving-Ab12Cd", folder + ".out.txt.saving-Link01") ==
                0);
        if (::geteuid() == 0) {
            // Not this user's: made by no save of this user.
            others.append(".out.txt.saving-Theirs");
            writeRawFile(folder + others.last(), "theirs\r\n");
            QVERIFY(::chown(folder + others.last(), unprivilegedUser, unprivilegedUser) == 0);
        }

        QVERIFY(!writeFileContent(target, "new\r\n").failure);
        // Sorted, so it can be compared with the folder's listing as one list.
        std::sort(others.begin(), others.end());
        QCOMPARE(directoryEntries(directory->path()), others);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
    }

    void saveMeanwhile_leavesTheFileOfARunningSaveAlone()
    {
        writeFile(target, earlier);
        SafeWriter running;
        // An open SafeWriter that has not yet committed keeps a file of its own beside the target,
        // and the second save must not take it for a leftover.
        QVERIFY(!running.open(target));
        running.write("first\r\n");
        QVERIFY(!writeFileContent(target, "second\r\n").failure);
        // Two entries: the target and the running writer's file.
        QCOMPARE(directoryEntries(directory->path()).size(), 2);
        QVERIFY(!running.commit().failure);
        // The commit comes last, so its content is what remains and its own file is gone.
        QCOMPARE(readFile(target), QByteArray("first\r\n"));
        QCOMPARE(directoryEntries(directory->path()), QList<QByteArray>{"out.txt"});
    }

private:
    // Names expected in the folder after a save: the hard link too for in-place rows, and nothing
    // for a new file that failed.
    static QList<QByteArray> namesOfTheTarget(const QString& way, bool saved)
    {
        if (way == "in place")
            return {"other.txt", "out.txt"};
        if (way == "new" && !saved)
            return {};
        return {"out.txt"};
    }

    std::optional<QTemporaryDir> directory;
    QString target;
};

QTEST_APPLESS_MAIN(SafeWriterFaultTest)
#include "tst_safe_writer_faults.moc"
