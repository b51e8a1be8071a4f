#include "files/directory_reader.h"
#include "files/textfile.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TextFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
    }

    void readAllLines_splitsAtLineEnds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("LF") << QByteArray("one\ntwo\n") << QStringList{"one", "two"};
        QTest::newRow("last line without end")
            << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
        QTest::newRow("lone CR stays in the line") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
        QTest::newRow("latin-1 survives")
            << QByteArray("caf\xe9\r\n") << QStringList{QString("caf") + QChar(0xDCE9)};
    }

    void readAllLines_splitsAtLineEnds()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        const QString path = directory->filePath("in.txt");
        writeFile(path, content);
        QCOMPARE(readAllLines(path), std::optional<QStringList>(lines));
    }

    void readAllLines_missingFile_failsWithReason()
    {
        QString error;
        QCOMPARE(readAllLines(directory->filePath("missing.txt"), &error), std::nullopt);
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileLength(directory->filePath("missing.txt")), -1);
    }

    void readAllLines_notARegularFile_failsWithoutWaiting()
    {
        QString error;
        QCOMPARE(readAllLines(directory->path(), &error), std::nullopt);
        QCOMPARE(error, QString("Is a directory"));
        const QString pipe = directory->filePath("pipe");
        QVERIFY(::mkfifo(pipe.toUtf8().constData(), 0600) == 0);
        QCOMPARE(readAllLines(pipe), std::nullopt);
    }

    void writeAllLines_endsEveryLineWithCrLf_andRoundTripsBytes()
    {
        const QString path = directory->filePath("out.txt");
        const QStringList lines{"first", "", QString("caf") + QChar(0xDCE9), "last"};
        QVERIFY(writeAllLines(path, lines));
        QCOMPARE(readFile(path), QByteArray("first\r\n\r\ncaf\xe9\r\nlast\r\n"));
        QCOMPARE(fileLength(path), 21);
        QCOMPARE(readAllLines(path), std::optional<QStringList>(lines));
    }

    void writeAllLines_noLines_writesEmptyFileOverEarlierOne()
    {
        const QString path = directory->filePath("out.txt");
        writeFile(path, "earlier\r\n");
        QVERIFY(writeAllLines(path, {}));
        QCOMPARE(readFile(path), QByteArray());
    }

    void writeAllLines_failedFinalFlush_keepsEarlierFile()
    {
        // A short write in the last buffered flush must not replace the earlier
        // file with a truncated one.
        const QString path = directory->filePath("out.txt");
        writeFile(path, "earlier content\r\n");
        QString error;
        bool written = true;
        {
            const FileSizeLimit limit(100);
            written = writeAllLines(path, QStringList(50, "0123456789"), &error);
        }
        QVERIFY(!written);
        QVERIFY2(!error.isEmpty(), "the failure carries a reason");
        QCOMPARE(readFile(path), QByteArray("earlier content\r\n"));
        QCOMPARE(QDir(directory->path()).entryList(QDir::Files), QStringList{"out.txt"});
    }

    void writeAllLines_failedChunkWrite_keepsEarlierFile()
    {
        // Large enough that the writer hands full chunks to the file before the end.
        const QString path = directory->filePath("out.txt");
        writeFile(path, "earlier\r\n");
        bool written = true;
        {
            const FileSizeLimit limit(1 << 20);
            written = writeAllLines(path, QStringList(300000, "0123456789"));
        }
        QVERIFY(!written);
        QCOMPARE(readFile(path), QByteArray("earlier\r\n"));
    }

    void writeAllLines_targetIsDirectory_failsWithReason()
    {
        QVERIFY(QDir(directory->path()).mkdir("taken"));
        QString error;
        QVERIFY(!writeAllLines(directory->filePath("taken"), {"x"}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(directory->filePath("taken")).isDir());
    }

    void pathThatIsNotUtf8_readsByItsBytes_andIsNeverWrittenUnderAnotherName()
    {
        const QString path = directory->filePath("caf") + QChar(0xDCE9) + ".txt";
        writeFile(path, "line\r\n");
        QCOMPARE(fileLength(path), 6);
        QCOMPARE(readAllLines(path), std::optional<QStringList>(QStringList{"line"}));
        QString error;
        QVERIFY(!writeAllLines(path, {"new"}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(path), QByteArray("line\r\n"));
        QCOMPARE(readDirectory(directory->path(), DirectoryPart::Files).files.size(), 1);
    }

private:
    std::optional<QTemporaryDir> directory;
};

QTEST_APPLESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
