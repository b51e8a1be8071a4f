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

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(encodeBytes(path).constData(), &info);
    return info;
}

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
        if (!runAclTool("setfacl", {"-d", "-m", "u:nobody:rw", directory->path()}))
            QSKIP("no setfacl, or the temporary folder's file system keeps no access lists");
        // Beside it, as any program would create it.
        const QString reference = exists ? target : directory->filePath("plain.txt");
        QVERIFY(::close(::open(encodeBytes(reference), O_CREAT | O_WRONLY, 0666)) == 0);
        if (exists) {
            QVERIFY(runAclTool("setfacl", ownList.isEmpty() ? QStringList{"-b", target}
                                                            : ownList + QStringList{target}));
            if (ownList.isEmpty())
                QVERIFY(::chmod(encodeBytes(target), 0640) == 0);
        }
        const QByteArray list = accessListOf(reference);
        const mode_t mode = modeOf(reference);
        QCOMPARE(hasOwnAccessList(reference), !ownList.isEmpty() || !exists);

        QVERIFY(!writeFileContent(target, "new\r\n"));
        QCOMPARE(accessListOf(target), list);
        QCOMPARE(modeOf(target), mode);
        QCOMPARE(hasOwnAccessList(target), !ownList.isEmpty() || !exists);
    }

    void foldersDefaultListThatANewFileCannotShed_leavesTheFileWrittenInPlace()
    {
        if (!runAclTool("setfacl", {"-d", "-m", "u:nobody:rw", directory->path()}))
            QSKIP("no setfacl, or the temporary folder's file system keeps no access lists");
        writeFile(target, "earlier\r\n");
        QVERIFY(runAclTool("setfacl", {"-b", target}));
        const ino_t before = statOf(target).st_ino;
        const int status = runInChild([&] {
            if (!refuseSystemCalls({"fremovexattr"}, EOPNOTSUPP))
                return 254;
            return writeFileContent(target, "new\r\n") ? 1 : 0;
        });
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
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // Creating, writing, syncing and renaming work there; chmod, chown and
        // changes of extended attributes fail.
        FuseMount mount({"--refuse-modes=" + refusal});
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        writeFile(mount.backingPath("FileList.txt"), "earlier\r\n");
        for (const QByteArray& content : {QByteArray("new\r\n"), QByteArray("newer\r\n")}) {
            const FileOutcome failed = writeFileContent(mount.path("FileList.txt"), content);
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
        QVERIFY(!writeFileContent(target, "new\r\n"));
        QByteArray value(16, '\0');
        const ssize_t size =
            ::getxattr(encodeBytes(target), "user.note", value.data(), value.size());
        QCOMPARE(value.first(std::max<ssize_t>(size, 0)), note);
    }

    void setIdAndStickyBits_stayWhenTheOwnerSaves_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("set-user-ID and set-group-ID") << 06750;
        QTest::newRow("set-group-ID") << 02770;
        QTest::newRow("sticky") << 01640;
    }

    void setIdAndStickyBits_stayWhenTheOwnerSaves()
    {
        QFETCH(int, mode);
        writeFile(target, "earlier\r\n");
        giveToUnprivilegedUser(directory->path());
        giveToUnprivilegedUser(target);
        QVERIFY(::chmod(encodeBytes(target), mode) == 0); // after chown, which clears them
        // The kernel clears these bits when someone without privileges
        // writes to a file or changes its owner.
        const int status =
            runAsUnprivileged([&] { return writeFileContent(target, "new\r\n") ? 1 : 0; });
        QCOMPARE(status, 0);
        QCOMPARE(readFile(target), QByteArray("new\r\n"));
        QCOMPARE(QString::number(modeOf(target), 8), QString::number(mode, 8));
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
        QVERIFY(::chmod(encodeBytes(target), 0666) == 0);
        giveToUnprivilegedUser(saverIsRoot ? target : directory->path());
        const struct stat before = statOf(target);
        const auto save = [&] { return writeFileContent(target, "ours\r\n") ? 1 : 0; };
        QCOMPARE(saverIsRoot ? save() : runAsUnprivileged(save), 0);
        QCOMPARE(readFile(target), QByteArray("ours\r\n"));
        const struct stat after = statOf(target);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino == before.st_ino, !saverIsRoot);
        QCOMPARE(directoryEntries(directory->path()), QList<QByteArray>{"out.txt"});
    }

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
