#include "main_window/transfer.h"

#include <QTest>

class TransferTest : public QObject {
    Q_OBJECT

private slots:
    void chooseTransferEntries_picksDirectoryAndMatchingNames_data()
    {
        QTest::addColumn<bool>("includeDirectory");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        const QStringList fixture{"a.txt", "b.txt", "c.TXT", "d.text", "e.tx", "txt", "tx"};
        QTest::newRow("txt: exact last three, whole short names")
            << true << "txt" << fixture << QStringList{"/d", "a.txt", "b.txt", "txt"};
        QTest::newRow("blank takes all in order")
            << true << "" << fixture << (QStringList{"/d"} + fixture);
        QTest::newRow("no directory line") << false << "" << fixture << fixture;
        QTest::newRow("no directory line, txt")
            << false << "txt" << fixture << QStringList{"a.txt", "b.txt", "txt"};
        QTest::newRow("TXT is case-sensitive")
            << true << "TXT" << fixture << QStringList{"/d", "c.TXT"};
        QTest::newRow(".txt matches nothing longer")
            << true << ".txt" << fixture << QStringList{"/d"};
        QTest::newRow("two characters match short names only")
            << true << "tx" << fixture << QStringList{"/d", "tx"};
        QTest::newRow("empty directory") << true << "" << QStringList{} << QStringList{"/d"};
        QTest::newRow("empty directory, no directory line")
            << false << "txt" << QStringList{} << QStringList{};
        QTest::newRow("duplicates kept, never sorted")
            << true << "" << QStringList{"b", "a", "b"} << QStringList{"/d", "b", "a", "b"};
    }

    void chooseTransferEntries_picksDirectoryAndMatchingNames()
    {
        QFETCH(bool, includeDirectory);
        QFETCH(QString, extension);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        const TransferEntries entries =
            chooseTransferEntries("/d", files, {includeDirectory, extension});
        QCOMPARE(entries.lines, expected);
        QCOMPARE(entries.namesWithLineBreaks, 0);
    }

    void chooseTransferEntries_leavesOutNamesWithLineBreaks()
    {
        const TransferEntries entries = chooseTransferEntries(
            "/d", {"a.txt", "new\nline.txt", "cr\r.txt", "b.doc"}, {true, "txt"});
        QCOMPARE(entries.lines, (QStringList{"/d", "a.txt"}));
        QCOMPARE(entries.namesWithLineBreaks, 2);
    }

    void chooseTransferEntries_directoryWithLineBreak_addsNothing()
    {
        // Its file lines would otherwise belong to the directory line above them.
        const TransferEntries entries = chooseTransferEntries("/odd\ndir", {"a", "b"}, {false, ""});
        QVERIFY(entries.lines.isEmpty());
        QCOMPARE(entries.namesWithLineBreaks, 3);
    }

    void lineBreakNamesMessage_saysHowManyAndWhy()
    {
        QCOMPARE(lineBreakNamesMessage(1),
                 QString("1 name was left out of the All Files List because "
                         "it holds a line break, which a list file cannot "
                         "keep on one line."));
        QVERIFY(lineBreakNamesMessage(3).startsWith("3 names were left out"));
    }
};

QTEST_APPLESS_MAIN(TransferTest)
#include "tst_transfer.moc"
