/*
 * Checks chooseTransferEntries, which builds the lines of the All Files List from a directory
 * path, a listing of names and two options: whether to write a directory line, and an extension. A
 * name is taken when its last three characters, or the whole name if it is shorter, equal the
 * extension, and every name is taken when the extension is blank. Each test compares
 * entries.lines() with the expected strings and leftOutMessage with the text shown for names or a
 * directory left out for holding a line break. Other tests cover sharing of the listing and the
 * wording of addedEntriesAnnouncement.
 */
#include "main_window/transfer.h"

#include <QTest>

namespace {

// Extensions are matched by characters: a name or extension beyond ASCII
// has characters of several bytes, or of two UTF-16 units.
void addRowsBeyondAscii()
{
    // The last three characters, not bytes: é is two bytes in UTF-8.
    QTest::newRow("non-ASCII extension")
        << false << "été" << QStringList{"x.été", "été", "xété", "x.ete"}
        << QStringList{"x.été", "été", "xété"};
    // The extension is ASCII but the names are not: é.txt ends in "txt" and is taken, "éxt"
    // differs, and "ü" is compared whole.
    QTest::newRow("non-ASCII name before an ASCII extension")
        << false << "txt" << QStringList{"é.txt", "ü", "éxt"} << QStringList{"é.txt"};
    // face is one character but two QChars, so "le" + face has three characters and a QString size
    // of four.
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
    // The last three characters of "file" + face are "le" + face, so it is taken; "e" + face has
    // two characters, is compared whole and differs.
    QTest::newRow("a character of two units counts as one")
        << false << "le" + face << QStringList{"file" + face, "e" + face, "le" + face}
        << QStringList{"file" + face, "le" + face};
    // The extension has two characters, so only a name of exactly those two matches; the last
    // three of "file" + face are "le" + face.
    QTest::newRow("a short extension ending in one takes only the whole name")
        << false << "e" + face << QStringList{"file" + face, "e" + face} << QStringList{"e" + face};
    // Each such QChar counts as one character: "xe" plus two of them ends in the three-character
    // extension, while one alone does not.
    QTest::newRow("undecodable bytes count one each")
        << false << QString("e") + QChar(0xDCE9) + QChar(0xDCE9)
        << QStringList{QString("xe") + QChar(0xDCE9) + QChar(0xDCE9), QString(QChar(0xDCE9))}
        << QStringList{QString("xe") + QChar(0xDCE9) + QChar(0xDCE9)};
    // The name still ends in "txt" and is taken, with no message.
    QTest::newRow("undecodable byte before the extension")
        << false << "txt" << QStringList{QString("caf") + QChar(0xDCE9) + ".txt"}
        << QStringList{QString("caf") + QChar(0xDCE9) + ".txt"};
}

} // namespace

// Each test passes a directory path and a LineList built from strings, then reads the resulting
// lines back as strings.
class TransferTest : public QObject {
    Q_OBJECT

private slots:
    void chooseTransferEntries_picksDirectoryAndMatchingNames_data()
    {
        // The options are passed to chooseTransferEntries in the order includeDirectory,
        // extension.
        QTest::addColumn<bool>("includeDirectory");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        // Names placed around the "txt" rule: upper case, a longer and a shorter extension, and
        // bare names of three and two characters.
        const QStringList fixture{"a.txt", "b.txt", "c.TXT", "d.text", "e.tx", "txt", "tx"};
        // a.txt and b.txt end in "txt"; "txt" matches whole; c.TXT, d.text (ending "ext"), e.tx
        // (ending ".tx") and "tx" do not.
        QTest::newRow("txt: exact last three, whole short names")
            << true << "txt" << fixture << QStringList{"/d", "a.txt", "b.txt", "txt"};
        // A blank extension takes every name in the listing's own order, after the directory line.
        QTest::newRow("blank takes all in order")
            << true << "" << fixture << (QStringList{"/d"} + fixture);
        QTest::newRow("no directory line") << false << "" << fixture << fixture;
        QTest::newRow("no directory line, txt")
            << false << "txt" << fixture << QStringList{"a.txt", "b.txt", "txt"};
        QTest::newRow("TXT is case-sensitive")
            << true << "TXT" << fixture << QStringList{"/d", "c.TXT"};
        // Only three characters of a name are compared, so the four-character ".txt" can never
        // equal them.
        QTest::newRow(".txt matches nothing longer")
            << true << ".txt" << fixture << QStringList{"/d"};
        // e.tx ends in ".tx", so only the two-character name "tx", compared whole, matches.
        QTest::newRow("two characters match short names only")
            << true << "tx" << fixture << QStringList{"/d", "tx"};
        // The directory line is written even for an empty listing.
        QTest::newRow("empty directory") << true << "" << QStringList{} << QStringList{"/d"};
        QTest::newRow("empty directory, no directory line")
            << false << "txt" << QStringList{} << QStringList{};
        // Output keeps input order and repeats.
        QTest::newRow("duplicates kept, never sorted")
            << true << "" << QStringList{"b", "a", "b"} << QStringList{"/d", "b", "a", "b"};
        addRowsBeyondAscii();
    }

    void chooseTransferEntries_picksDirectoryAndMatchingNames()
    {
        QFETCH(bool, includeDirectory);
        QFETCH(QString, extension);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        const TransferEntries entries = chooseTransferEntries("/d", LineList::fromStrings(files),
                                                              {includeDirectory, extension});
        QCOMPARE(entries.lines().toStrings(), expected);
        // No name here holds a line break, so nothing is reported as left out.
        QCOMPARE(leftOutMessage("/d", entries), QString());
    }

    // Every name taken, with no extension or with one every name has: the
    // listing itself, held once, and a later change to the listing leaves
    // what was taken as it was.
    void chooseTransferEntries_everyName_sharesTheListing_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("shared");
        QTest::newRow("no extension") << "" << QStringList{"b.txt", "a.doc"} << true;
        QTest::newRow("every name's") << "txt" << QStringList{"b.txt", "a.txt"} << true;
        // Only some names match, so the taken names cannot be the listing itself.
        QTest::newRow("some names'") << "txt" << QStringList{"b.txt", "a.doc", "c.txt"} << false;
    }

    void chooseTransferEntries_everyName_sharesTheListing()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, files);
        QFETCH(bool, shared);
        // Not const, so it can be changed after the call.
        LineList listing = LineList::fromStrings(files);
        const TransferEntries entries = chooseTransferEntries("/d", listing, {true, extension});
        // sharesBytesWith tells whether entries.names uses the same storage as listing.
        QCOMPARE(entries.names.sharesBytesWith(listing), shared);
        // The name appended after the call must not appear in entries, shared storage or not.
        listing.append(QByteArrayView("d.txt"));
        // filter keeps names containing ".txt", which here are the names taken: b.txt and c.txt.
        const auto taken = shared ? files : files.filter(".txt");
        QCOMPARE(entries.lines().toStrings(), QStringList{"/d"} + taken);
    }

    void chooseTransferEntries_leavesOutNamesWithLineBreaks_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("txt") << "txt" << QStringList{"/d", "a.txt"};
        // A blank extension still leaves out both names with a line break.
        QTest::newRow("blank") << "" << QStringList{"/d", "a.txt", "b.doc"};
    }

    void chooseTransferEntries_leavesOutNamesWithLineBreaks()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, expected);
        // One name holds a line feed and one a carriage return; both count as line breaks, giving
        // the 2 below.
        const TransferEntries entries = chooseTransferEntries(
            "/d", LineList::fromStrings({"a.txt", "new\nline.txt", "cr\r.txt", "b.doc"}),
            {true, extension});
        QCOMPARE(entries.lines().toStrings(), expected);
        QCOMPARE(entries.namesWithLineBreaks, 2);
        QCOMPARE(leftOutMessage("/d", entries),
                 QString("2 file names were left out of the All Files List because they hold a "
                         "line break, which a list file cannot keep on one line."));
    }

    // With "txt", three names match: a.txt, b.txt and "x\n.txt"; that is the 3 in the first
    // message.
    void chooseTransferEntries_directoryWithLineBreak_data()
    {
        QTest::addColumn<bool>("includeDirectory");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");
        // With its directory line, the file lines would be taken for those of the
        // directory line above them; without one, they belong to no directory anyway.
        // The message shows the line break as the lists do, as its symbol.
        QTest::newRow("directory lines on: it and its matching files left out")
            << true << QStringList{}
            << "The directory \"/odd\u2424dir\" was left out of the All Files List because its "
               "path "
               "holds a line break, which a list file cannot keep on one line. Its 3 file names "
               "were left out with it.";
        // Without a directory line the path does not matter; only "x\n.txt" is left out, so the
        // message counts one name.
        QTest::newRow("directory lines off: its files added")
            << false << QStringList{"a.txt", "b.txt"}
            << "1 file name was left out of the All Files List because it holds a line break, "
               "which a list file cannot keep on one line.";
    }

    void chooseTransferEntries_directoryWithLineBreak()
    {
        QFETCH(bool, includeDirectory);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        const LineList files = LineList::fromStrings({"a.txt", "b.txt", "c.doc", "x\n.txt"});
        const TransferEntries entries =
            chooseTransferEntries("/odd\ndir", files, {includeDirectory, "txt"});
        QCOMPARE(entries.lines().toStrings(), expected);
        QCOMPARE(leftOutMessage("/odd\ndir", entries), message);
    }

    // Zero and one have their own wording; larger counts print all their digits, with no grouping.
    void addedEntriesAnnouncement_countsTheEntries_data()
    {
        QTest::addColumn<qsizetype>("added");
        QTest::addColumn<QString>("announcement");
        QTest::newRow("none") << qsizetype(0) << "No entries added to the All Files List.";
        QTest::newRow("one") << qsizetype(1) << "1 entry added to the All Files List.";
        QTest::newRow("many") << qsizetype(1000000)
                              << "1000000 entries added to the All Files List.";
    }

    void addedEntriesAnnouncement_countsTheEntries()
    {
        QFETCH(qsizetype, added);
        QFETCH(QString, announcement);
        QCOMPARE(addedEntriesAnnouncement(added), announcement);
    }
};

// Runs without a QApplication object, so nothing tested here may need one.
QTEST_APPLESS_MAIN(TransferTest)
#include "tst_transfer.moc"
