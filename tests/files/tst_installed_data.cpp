/*
 * Tests how installed data folders are found. installedDataFolders builds an ordered list from a
 * data home, a colon-separated list of data folders, a home folder and an install prefix, and
 * userDataFolder must equal its first entry. makeFoldersFor must create the missing parent folders
 * of a path with mode 0700 and name the folder it could not make. lookupPaths must put the base
 * directory before the others.
 */
#include "files/installed_data.h"
#include "files/name_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <utility>

class InstalledDataTest : public QObject {
    Q_OBJECT

private slots:
    void installedDataFolders_followTheXdgRules_thenThePrefix_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("dataDirs");
        QTest::addColumn<QStringList>("folders");
        // The install prefix's own folder. It is expected last unless it already appeared earlier
        // in the list.
        const QString prefix = "/opt/zt/share/zembrik-transfer";
        // With both unset, the home folder's .local/share comes first, then /usr/local/share and
        // /usr/share.
        QTest::newRow("unset") << ""
                               << ""
                               << QStringList{"/home/u/.local/share/zembrik-transfer",
                                              "/usr/local/share/zembrik-transfer",
                                              "/usr/share/zembrik-transfer", prefix};
        // A trailing slash is dropped, so "/a/" gives the same folder as "/a" would.
        QTest::newRow("set") << "/data"
                             << "/a/:/b"
                             << QStringList{"/data/zembrik-transfer", "/a/zembrik-transfer",
                                            "/b/zembrik-transfer", prefix};
        // Relative entries are dropped. "data" as the data home falls back to the home default,
        // and "a" and the empty entries from "::" are skipped, leaving only /b and no defaults.
        QTest::newRow("relative paths left out")
            << "data"
            << "a:/b::"
            << QStringList{"/home/u/.local/share/zembrik-transfer", "/b/zembrik-transfer", prefix};
        // When every data folder entry is relative, the list falls back to the same defaults as
        // when unset.
        QTest::newRow("only relative paths count as unset")
            << ""
            << "a:b"
            << QStringList{"/home/u/.local/share/zembrik-transfer",
                           "/usr/local/share/zembrik-transfer", "/usr/share/zembrik-transfer",
                           prefix};
        // The data home here gives the prefix folder itself, so it is listed first and not again
        // at the end. "/usr/share" and "/usr/share/" count as one folder.
        QTest::newRow("a folder named twice is looked in once")
            << "/opt/zt/share"
            << "/usr/share:/usr/share/" << QStringList{prefix, "/usr/share/zembrik-transfer"};
    }

    void installedDataFolders_followTheXdgRules_thenThePrefix()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, dataDirs);
        QFETCH(QStringList, folders);
        // Home and prefix are passed as arguments, so the result does not depend on the running
        // user's environment.
        QCOMPARE(
            installedDataFolders(dataHome, dataDirs, "/home/u", "/opt/zt/share/zembrik-transfer"),
            folders);
    }

    void userDataFolder_isTheFirstOfTheFolders_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("folder");
        QTest::newRow("unset") << ""
                               << "/home/u"
                               << "/home/u/.local/share/zembrik-transfer";
        // Repeated trailing slashes are all dropped.
        QTest::newRow("set") << "/data//"
                             << "/home/u"
                             << "/data/zembrik-transfer";
        QTest::newRow("relative") << "data"
                                  << "/home/u"
                                  << "/home/u/.local/share/zembrik-transfer";
        // Without an absolute home there is no default user folder, so the result is empty.
        QTest::newRow("no home") << ""
                                 << ""
                                 << "";
        QTest::newRow("a relative home") << ""
                                         << "home"
                                         << "";
    }

    void userDataFolder_isTheFirstOfTheFolders()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, home);
        QFETCH(QString, folder);
        QCOMPARE(userDataFolder(dataHome, home), folder);
        const QStringList folders = installedDataFolders(dataHome, "", home, "/p");
        // A non-empty user folder must head the full list. An empty one must not appear as the
        // first entry; the prefix "/p" keeps the list from being empty.
        QCOMPARE(folders.first() == folder, !folder.isEmpty());
    }

    void makeFoldersFor_makesTheMissingOnesPrivate_andLeavesTheOthers()
    {
        QTemporaryDir directory;
        const QString existing = directory.filePath("existing");
        QVERIFY(QDir().mkdir(existing));
        // chmod fixes the existing folder at 0755 whatever the umask gave it, so it can be checked
        // as unchanged below.
        QVERIFY(::chmod(encodeBytes(existing).constData(), 0755) == 0);
        // Under a umask of 022, a plainly made folder would get 0755, so finding 0700 below shows
        // makeFoldersFor set the mode itself. The old mask is restored right after.
        const mode_t umask = ::umask(022);
        const FileOutcome made = makeFoldersFor(existing + "/a/b/file.txt");
        // A second call, with every folder already present, must succeed too.
        const FileOutcome again = makeFoldersFor(existing + "/a/b/file.txt");
        ::umask(umask);
        // A FileOutcome is empty on success, so both being false means both calls succeeded.
        QVERIFY(!made && !again);
        for (const auto& [folder, mode] :
             {std::pair{existing, 0755}, {existing + "/a", 0700}, {existing + "/a/b", 0700}}) {
            struct stat info {};
            QVERIFY(::stat(encodeBytes(folder).constData(), &info) == 0);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(int(info.st_mode & 07777), mode);
        }
        // Only the folders are made, never the file.
        QVERIFY(!QFile::exists(existing + "/a/b/file.txt"));
    }

    void makeFoldersFor_namesTheFolderThatCannotBeMade()
    {
        QTemporaryDir directory;
        const QString file = directory.filePath("file");
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        // The path runs through a regular file, so no folder beneath it can be made.
        const QString path = file + "/a/b/help.txt";
        const FileOutcome failure = makeFoldersFor(path);
        QVERIFY(failure);
        QCOMPARE(failure->path, path);
        // The folder named is the whole parent folder of the path, not its first part under the
        // file, and the error is ENOTDIR.
        QCOMPARE(failure->folder, file + "/a/b");
        QCOMPARE(failure->error, ENOTDIR);
    }

    void lookupPaths_takeTheBaseDirectoryFirst()
    {
        // The base directory's trailing slash is not doubled when the name is joined to it.
        QCOMPARE(lookupPaths("/base/", "Zembrik.vbp", {"/x", "/y"}),
                 (QStringList{"/base/Zembrik.vbp", "/x/Zembrik.vbp", "/y/Zembrik.vbp"}));
    }
};

QTEST_APPLESS_MAIN(InstalledDataTest)
#include "tst_installed_data.moc"
