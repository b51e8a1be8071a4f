/*
 * Checks that a save leaves a file's permissions as they were: POSIX access lists, mode bits
 * including set-ID and sticky, user extended attributes, and owner and group. Each slot saves to
 * out.txt in a fresh temporary folder. Rows that need root, setfacl, system-call filters or a FUSE
 * mount skip themselves where these are missing. Many checks compare inodes: the same inode means
 * the file was written in place, and a new one means it was replaced. cleanup() sets the folder
 * back to 0700 after tests that make it 0555 or give it to another user.
 */
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "tests/support/access_lists.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/refused_calls.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Uses lstat and returns a zeroed struct if it fails, so a missing file reads as mode 0 and inode
// 0.
struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(encodeBytes(path).constData(), &info);
    return info;
}

// Masking with 07777 keeps the permission, set-ID and sticky bits and drops the file-type bits, so
// results compare with plain octal modes such as 06750.
mode_t modeOf(const QString& path)
{
    return statOf(path).st_mode & 07777;
}

} // namespace

// Saving keeps who may do what with the file exactly as it was.
class SafeWriterAccessTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        target = directory->filePath("out.txt");
    }

    void accessList_isTheTargetsOwn_neverTheFoldersDefault_data()
    {
        QTest::addColumn<QStringList>("ownList"); // setfacl --set, or none
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing file without a list of its own") << QStringList() << true;
        QTest::newRow("existing file with a list of its own")
            << QStringList{"--set", "u::rw,u:nobody:r,g::r,m::r,o::-"} << true;
        // A new file gets what any new file in that folder gets.
        QTest::newRow("new file") << QStringList() << false;
    }

    void accessList_isTheTargetsOwn_neverTheFoldersDefault()
    {
        QFETCH(QStringList, ownList);
        QFETCH(bool, exists);
        // A default list that gives nobody read and write access is one that files newly created
        // in the folder inherit. That makes the folder's default tell-apart from the target's own
        // list.
        if (!runAclTool("setfacl", {"-d", "-m", "u:nobody:rw", directory->path()}))
            QSKIP("no setfacl, or the temporary folder's file system keeps no access lists");
        // Beside it, as any program would create it.
        const QString reference = exists ? target : directory->filePath("plain.txt");
        // Wrapping open in close also fails the check when open returns -1, because close(-1)
        // returns -1.
        QVERIFY(::close(::open(encodeBytes(reference), O_CREAT | O_WRONLY, 0666)) == 0);
        if (exists) {
            // With no list of its own, the target's extended entries are stripped with -b and its
            // mode is set to 0640. With one, --set replaces whatever the folder default gave it.
            QVERIFY(runAclTool("setfacl", ownList.isEmpty() ? QStringList{"-b", target}
                                                            : ownList + QStringList{target}));
            if (ownList.isEmpty())
                QVERIFY(::chmod(encodeBytes(target), 0640) == 0);
        }
        const QByteArray list = accessListOf(reference);
        const mode_t mode = modeOf(reference);
        // Worked through: in the new-file row, ownList is empty and exists is false, so the
        // reference is expected to have a list, the one inherited from the folder default.
        QCOMPARE(hasOwnAccessList(reference), !ownList.isEmpty() || !exists);

        QVERIFY(!writeFileContent(target, "new\r\n").failure);
        // The target must end up with exactly the reference's list and mode. An existing file
        // never picks up the folder default, and a new file gets what any new file there gets.
        QCOMPARE(accessListOf(target), list);
        QCOMPARE(modeOf(target), mode);
        QCOMPARE(hasOwnAccessList(target), !ownList.isEmpty() || !exists);
    }

    void foldersDefaultListThatANewFileCannotShed_leavesTheFileWrittenInPlace()
    {
        if (!runAclTool("setfacl", {"-d", "-m", "u:nobody:rw", directory->path()}))
            QSKIP("no setfacl, or the temporary folder's file system keeps no access lists");
        writeFile(target, "earlier\r\n");
        // The target has no list while the folder has a default. With fremovexattr refused in the
        // child, no new file can shed the inherited list. The save must still succeed, and the
        // unchanged inode and missing list show it wrote the existing file.
        QVERIFY(runAclTool("setfacl", {"-b", target}));
        const ino_t before = statOf(target).st_ino;
        const int status = runInChild([&] {
            if (!refuseSystemCalls({"fremovexattr"}, EOPNOTSUPP))
                return 254;
            return writeFileContent(target, "new\r\n").failure ? 1 : 0;
        });
        // 254 means the filter could not be installed, which keeps it apart from the save's own 0
        // or 1.
        if (status == 254)
            QSKIP("no system call filters here");
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        QCOMPARE(statOf(target).st_ino, before);
        QVERIFY(!hasOwnAccessList(target));
        QCOMPARE(directoryEntries(directory->path()), QList<QByteArray>{"out.txt"});
    }

    void fileSystemThatRefusesModes_savesAnyway_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not implemented (ENOSYS)") << "ENOSYS";
        QTest::newRow("not permitted (EPERM), as FAT without 'quiet'") << "EPERM";
        QTest::newRow("not supported (EOPNOTSUPP)") << "EOPNOTSUPP";
    }

    void fileSystemThatRefusesModes_savesAnyway()
    {
        QFETCH(QString, refusal);
        // An empty reason means a mount can be made; otherwise the reason becomes the skip
        // message.
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // Creating, writing, syncing and renaming work there; chmod, chown and
        // changes of extended attributes fail.
        FuseMount mount({"--refuse-modes=" + refusal});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        // The earlier file is put straight into the backing folder, outside the mount.
        writeFile(mount.backingPath("FileList.txt"), "earlier\r\n");
        // Two saves in a row, so the second works on a file the first produced on this file
        // system. Each must leave only FileList.txt behind.
        for (const QByteArray& content : {QByteArray("new\r\n"), QByteArray("newer\r\n")}) {
            const FileOutcome failed =
                writeFileContent(mount.path("FileList.txt"), content).failure;
            QVERIFY2(!failed, failed ? qPrintable(failureMessage("The list", *failed)) : "");
            QCOMPARE(readFile(mount.backingPath("FileList.txt")), content);
            QCOMPARE(directoryEntries(mount.backingPath()), QList<QByteArray>{"FileList.txt"});
        }
    }

    void extendedAttributes_stayWithTheFile()
    {
        writeFile(target, "earlier\r\n");
        const QByteArray note = "kept";
        if (::setxattr(encodeBytes(target), "user.note", note.constData(), note.size(), 0) != 0)
            QSKIP("this file system keeps no user attributes");
        QVERIFY(!writeFileContent(target, "new\r\n").failure);
        // The 16-byte buffer is ample for the 4-byte value. getxattr returns the length used, and
        // a negative result is clamped to 0 so first() gets a valid size and the comparison simply
        // fails.
        QByteArray value(16, '\0');
        const ssize_t size =
            ::getxattr(encodeBytes(target), "user.note", value.data(), value.size());
        QCOMPARE(value.first(std::max<ssize_t>(size, 0)), note);
    }

    void setIdAndStickyBits_stayWhenTheOwnerSaves_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("inPlace"); // in a folder the owner may not write
        QTest::newRow("set-user-ID and set-group-ID") << 06750 << false;
        QTest::newRow("set-group-ID") << 02770 << false;
        QTest::newRow("sticky") << 01640 << false;
        // Only this row makes the folder read-only, so no new file can be created there.
        QTest::newRow("set-user-ID and set-group-ID, written in place") << 06770 << true;
    }

    void setIdAndStickyBits_stayWhenTheOwnerSaves()
    {
        QFETCH(int, mode);
        QFETCH(bool, inPlace);
        writeFile(target, "earlier\r\n");
        // As root, the folder and the file both go to the unprivileged user, who then saves a file
        // it owns in a folder it owns.
        giveToUnprivilegedUser(directory->path());
        giveToUnprivilegedUser(target);
        QVERIFY(::chmod(encodeBytes(target), mode) == 0); // after chown, which clears them
        if (inPlace)
            QVERIFY(::chmod(encodeBytes(directory->path()), 0555) == 0);
        const ino_t before = statOf(target).st_ino;
        // The kernel clears these bits when someone without privileges
        // writes to a file or changes its owner.
        const int status = runAsUnprivileged([&] {
            const SaveOutcome saved = writeFileContent(target, "new\r\n");
            // A note counts as a failure here: an owner saving its own file should lose no bits.
            return saved.failure || saved.note ? 1 : 0;
        });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        // The modes are compared as octal strings, so a mismatch prints readably, for example 750
        // against 6750.
        QCOMPARE(QString::number(modeOf(target), 8), QString::number(mode, 8));
        // The inode stays the same exactly when the folder was read-only; otherwise the file was
        // replaced.
        QCOMPARE(statOf(target).st_ino == before, inPlace);
    }

    void setIdBitsTheSystemClears_areNamedInANote_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<unsigned>("fileOwner");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("keptMode");
        QTest::addColumn<QString>("why");
        const QString notInGroup = "but without its set-group-ID bit: you are not a member of "
                                   "the file's group \"root\", and the system lets only its "
                                   "members set that bit";
        // A new file cannot be given a group its owner is not in.
        QTest::newRow("the owner, not in the file's group: written in place")
            << 0755 << unprivilegedUser << 02775 << true << 0775 << notInGroup;
        // A new file in a set-group-ID folder takes the folder's group.
        QTest::newRow("the owner, not in the file's group: replaced in a set-group-ID folder")
            << 02775 << unprivilegedUser << 02775 << false << 0775 << notInGroup;
        QTest::newRow("someone else, who may write the file: written in place")
            << 0755 << 0U << 06777 << true << 0777
            << "but without its set-user-ID and set-group-ID bits: you are not the file's "
               "owner, and the system clears them when anyone else writes to the file";
    }

    // The content is saved; the bits the system would not keep are named.
    void setIdBitsTheSystemClears_areNamedInANote()
    {
        QFETCH(int, folderMode);
        QFETCH(unsigned, fileOwner);
        QFETCH(int, mode);
        QFETCH(bool, inPlace);
        QFETCH(int, keptMode);
        QFETCH(QString, why);
        if (!runningAsRoot())
            QSKIP("only root can give a file a group its owner is not in");
        writeFile(target, "earlier\r\n");
        // The folder: the unprivileged user's own, in root's group; the file in root's group.
        QVERIFY(::chown(encodeBytes(directory->path()), unprivilegedUser, 0) == 0);
        // 02775 makes the folder set-group-ID, so a new file in it takes group 0 no matter who
        // creates it. With 0755, only the folder's owner, the unprivileged user, may create files.
        QVERIFY(::chmod(encodeBytes(directory->path()), folderMode) == 0);
        // fileOwner is either the unprivileged user or root (0); either way the file's group is
        // root's group, 0.
        QVERIFY(::chown(encodeBytes(target), fileOwner, 0) == 0);
        QVERIFY(::chmod(encodeBytes(target), mode) == 0);
        const ino_t before = statOf(target).st_ino;
        const QString expected = "The list was saved to \"" + target + "\", " + why;
        const int status = runAsUnprivileged([&] {
            const SaveOutcome saved = writeFileContent(target, "new\r\n");
            // 1 marks a failure or a missing note, and 2 a note whose text differs from the
            // expected one.
            if (saved.failure || !saved.note)
                return 1;
            return failureMessage("The list", *saved.note) == expected ? 0 : 2;
        });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        // keptMode is the row's mode without the bits the system clears: 02775 becomes 0775, and
        // 06777 becomes 0777.
        QCOMPARE(QString::number(modeOf(target), 8), QString::number(keptMode, 8));
        QCOMPARE(statOf(target).st_ino == before, inPlace);
        QCOMPARE(directoryEntries(directory->path()), QList<QByteArray>{"out.txt"});
    }

    void someoneElsesFile_keepsItsOwner_data()
    {
        QTest::addColumn<bool>("saverIsRoot");
        QTest::newRow("root saves a user's file: replaced, given to the user") << true;
        QTest::newRow("a user saves a file of root's it may write: written in place") << false;
    }

    void someoneElsesFile_keepsItsOwner()
    {
        QFETCH(bool, saverIsRoot);
        if (::geteuid() != 0)
            QSKIP("only root can make a file that belongs to someone else");
        writeFile(target, "theirs, earlier\r\n");
        // 0666 lets the unprivileged user write root's file in the second row.
        QVERIFY(::chmod(encodeBytes(target), 0666) == 0);
        // In the root row the file goes to the user and root saves it. In the other row only the
        // folder goes to the user, so the user may write root's file but not own it.
        giveToUnprivilegedUser(saverIsRoot ? target : directory->path());
        const struct stat before = statOf(target);
        const auto save = [&] { return writeFileContent(target, "ours\r\n").failure ? 1 : 0; };
        QCOMPARE(saverIsRoot ? save() : runAsUnprivileged(save), 0);
        QCOMPARE(readFile(target), QByteArray("ours\r\n"));
        const struct stat after = statOf(target);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        // Owner, group and mode must all be as before. Only root's save may produce a new inode,
        // since only root can give a replacement file to another user.
        QCOMPARE(after.st_ino == before.st_ino, !saverIsRoot);
        QCOMPARE(directoryEntries(directory->path()), QList<QByteArray>{"out.txt"});
    }

    void cleanup() { ::chmod(encodeBytes(directory->path()), 0700); }

private:
    // As root, the unprivileged user gets it; a normal user has it already.
    static void giveToUnprivilegedUser(const QString& path)
    {
        if (::geteuid() == 0)
            QVERIFY(::chown(encodeBytes(path), unprivilegedUser, unprivilegedUser) == 0);
    }

    std::optional<QTemporaryDir> directory;
    QString target;
};

QTEST_APPLESS_MAIN(SafeWriterAccessTest)
#include "tst_safe_writer_access.moc"
