#include "help/help_text.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QTest>

class HelpTextTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        QVERIFY(directory->isValid());
        path = helpFilePath(directory->path());
    }

    void helpFilePath_isInTheBaseDirectory()
    {
        QCOMPARE(helpFilePath("/opt/zt"), QString("/opt/zt/DirectoryListHelp.txt"));
    }

    void readHelpLines_missingFile_givesNoLines() { QCOMPARE(readHelpLines(path), QStringList()); }

    void loadHelpText_joinsLinesWithCrLf_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF lines") << QByteArray("one\r\ntwo\r\n") << "one\r\ntwo";
        QTest::newRow("last line without end") << QByteArray("one\r\ntwo") << "one\r\ntwo";
        QTest::newRow("blank lines kept") << QByteArray("a\r\n\r\nb\r\n") << "a\r\n\r\nb";
        QTest::newRow("empty file") << QByteArray() << "";
    }

    void loadHelpText_joinsLinesWithCrLf()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        writeFile(path, content);
        const HelpTextLoad loaded = loadHelpText(path);
        QVERIFY(!loaded.tooLarge);
        QCOMPARE(loaded.text, text);
    }

    void loadHelpText_refusesFilesOver65000Bytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("65000") << 65000 << false;
        QTest::newRow("65001") << 65001 << true;
    }

    void loadHelpText_refusesFilesOver65000Bytes()
    {
        QFETCH(int, size);
        QFETCH(bool, tooLarge);
        writeFile(path, QByteArray(size, 'x'));
        const HelpTextLoad loaded = loadHelpText(path);
        QCOMPARE(loaded.tooLarge, tooLarge);
        QCOMPARE(loaded.text.size(), tooLarge ? 0 : size);
    }

    void loadHelpText_missingFile_givesEmptyText()
    {
        const HelpTextLoad loaded = loadHelpText(path);
        QVERIFY(!loaded.tooLarge);
        QCOMPARE(loaded.text, QString());
    }

    void saveHelpText_endsTheLastLineWithCrLf_andRoundTripsBytes()
    {
        const QByteArray original("caf\xe9\r\n\r\nlast\r\n");
        writeFile(path, original);
        QVERIFY(saveHelpText(path, loadHelpText(path).text, nullptr));
        QCOMPARE(readFile(path), original);
    }

    void captions_nameTheFileAndTheTimeOfSaving()
    {
        QCOMPARE(editorCaptionLoaded("/b/DirectoryListHelp.txt"),
                 QString("Help Edit  /b/DirectoryListHelp.txt"));
        QCOMPARE(editorCaptionSaved("/b/DirectoryListHelp.txt", QTime(15, 7)),
                 QString("Help Edit /b/DirectoryListHelp.txt - Saved 03:07 PM"));
    }

private:
    std::optional<QTemporaryDir> directory;
    QString path;
};

QTEST_APPLESS_MAIN(HelpTextTest)
#include "tst_help_text.moc"
