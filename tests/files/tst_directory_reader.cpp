#include "files/directory_reader.h"
#include "files/name_codec.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class DirectoryReaderTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (directory)
            removeTree(directory->path());
        directory.emplace();
        QVERIFY(directory->isValid());
    }

    void readDirectory_splitsFilesFromDirectories_andLeavesOutDotNames()
    {
        QDir root(directory->path());
        for (const char* name : {"b.txt", "A.txt", ".hidden", "a.txt", "c"})
            writeFile(root.filePath(name), "x");
        for (const char* name : {"sub", ".dotdir", "Zdir"})
            QVERIFY(root.mkdir(name));
        QVERIFY(::symlink("sub", encodeBytes(root.filePath("link")).constData()) == 0);
        QVERIFY(::symlink("nowhere", encodeBytes(root.filePath("broken")).constData()) == 0);

        const DirectoryContents files = readDirectory(root.path(), DirectoryPart::Files);
        QVERIFY(!files.failure);
        QCOMPARE(files.files, (QStringList{"A.txt", "a.txt", "b.txt", "broken", "c"}));
        QVERIFY(files.directories.isEmpty());
        const DirectoryContents directories =
            readDirectory(root.path(), DirectoryPart::Directories);
        QVERIFY(!directories.failure);
        QCOMPARE(directories.directories, (QStringList{"link", "sub", "Zdir"}));
        QVERIFY(directories.files.isEmpty());
    }

    void readDirectory_keepsTheDotDirectoryOnTheWay()
    {
        QDir root(directory->path());
        QVERIFY(root.mkdir(".config"));
        QVERIFY(root.mkdir(".cache"));
        const DirectoryContents contents =
            readDirectory(root.path(), DirectoryPart::Directories, ".config");
        QCOMPARE(contents.directories, QStringList{".config"});
    }

    void readDirectory_nameThatIsNotUtf8_roundTripsToTheSameFile()
    {
        const QByteArray rawName = "caf\xe9.txt";
        writeRawFile(encodeBytes(directory->path()) + '/' + rawName, "content");
        const DirectoryContents contents = readDirectory(directory->path(), DirectoryPart::Files);
        QCOMPARE(contents.files.size(), 1);
        QCOMPARE(encodeBytes(contents.files.first()), rawName);
        QCOMPARE(readFile(joinPath(directory->path(), contents.files.first())),
                 QByteArray("content"));
    }

    void readDirectory_removedDirectory_isUnreadableWithReason()
    {
        const QString gone = directory->filePath("gone");
        QVERIFY(QDir().mkdir(gone));
        QVERIFY(QDir().rmdir(gone));
        const DirectoryContents contents = readDirectory(gone, DirectoryPart::Files);
        QVERIFY(contents.failure);
        QVERIFY(contents.failure->isMissing());
        QCOMPARE(failureMessage("The files", *contents.failure),
                 QString("The files could not be listed in \"%1\": No such file or directory")
                     .arg(gone));
    }

    void sortForDisplay_ignoresCaseAndBreaksTiesExactly()
    {
        QStringList names{"b", "B", "a", "_x", "A", "ä"};
        sortForDisplay(names);
        QCOMPARE(names, (QStringList{"_x", "A", "a", "B", "b", "ä"}));
    }

    void joinPath_usesOneSeparator()
    {
        QCOMPARE(joinPath("/home/user", "x.txt"), QString("/home/user/x.txt"));
        QCOMPARE(joinPath("/", "x.txt"), QString("/x.txt"));
    }

private:
    std::optional<QTemporaryDir> directory;
};

QTEST_APPLESS_MAIN(DirectoryReaderTest)
#include "tst_directory_reader.moc"
