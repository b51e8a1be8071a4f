/*
 * Tests the display sort of file names and the folder reader built on it. sortForDisplay is
 * checked against fixed rows, and against plainDisplayOrder over thousands of random names.
 * plainDisplayOrder is a slow reference: it builds a folded key per name and sorts pairs of key
 * and text. readFileNames is run on a new temporary folder per test, made by init, holding files,
 * links, a pipe and a name that is not UTF-8. Its result is compared with sortForDisplay's order,
 * with the batches its callback receives, with the progress counter and with its failure reason.
 */
#include "files/file_names.h"
#include "files/name_codec.h"
#include "tests/support/fixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The order names are shown in, put plainly: a key per name (A to Z folded
// for ASCII names, Unicode case folding for others), ties by the text itself.
QStringList plainDisplayOrder(const QStringList& names)
{
    // Any code unit at or above 0x80 sends the whole name to Qt's Unicode case folding, encoded as
    // UTF-8. Otherwise only A to Z are lowered, by adding 32, so '_' (0x5F) sorts after 'Z' would
    // have but before every folded letter 'a' (0x61) and up.
    const auto key = [](const QString& name) {
        for (const QChar c : name) {
            if (c.unicode() >= 0x80)
                return name.toCaseFolded().toUtf8();
        }
        // toLatin1 keeps every character exactly here, because every unit is below 0x80.
        QByteArray ascii = name.toLatin1();
        for (char& c : ascii)
            c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        return ascii;
    };
    std::vector<std::pair<QByteArray, QString>> keyed;
    for (const QString& name : names)
        keyed.emplace_back(key(name), name);
    // Pairs compare by key first and then by the original QString. So names equal but for case
    // fall in QString order: "A" (0x41) before "a" (0x61).
    std::sort(keyed.begin(), keyed.end());
    QStringList ordered;
    for (const auto& [key, name] : keyed)
        ordered.append(name);
    return ordered;
}

// Runs the sort under test: the names go into a LineList, are sorted in place by sortForDisplay
// and come back as strings.
QStringList sorted(const QStringList& names)
{
    LineList list = LineList::fromStrings(names);
    sortForDisplay(list);
    return list.toStrings();
}

} // namespace

class FileNamesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test function gets a new temporary folder; emplace destroys the previous
        // QTemporaryDir first, which removes it.
        directory.emplace();
        QVERIFY(directory->isValid());
    }

    void sortForDisplay_ignoresCaseAndBreaksTiesExactly_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // "A" and "a" share the key "a", and "A" wins the tie. "ä" is beyond ASCII, and its UTF-8
        // key starts with a byte above every ASCII byte, so it goes last.
        QTest::newRow("ASCII") << QStringList{"b", "B", "a", "_x", "A", "ä"}
                               << QStringList{"_x", "A", "a", "B", "b", "ä"};
        // The folded keys tie over sixteen letters, so q against r in the seventeenth decides. The
        // two q names tie fully, and "Q" precedes "q".
        QTest::newRow("past the first sixteen characters")
            << QStringList{"ABCDEFGHIJKLMNOPr", "abcdefghijklmnopq", "abcdefghijklmnopQ"}
            << QStringList{"abcdefghijklmnopQ", "abcdefghijklmnopq", "ABCDEFGHIJKLMNOPr"};
        // "été" and "Été" fold to one key, starting with a byte above ASCII, so both follow "ete"
        // and "f"; in the tie "Été" comes first.
        QTest::newRow("accented letters fold too")
            << QStringList{"été", "Été", "ete", "f"} << QStringList{"ete", "f", "Été", "été"};
        // A key that is a prefix of another sorts first. '.' is below 'b', so "a.txt" falls
        // between "a" and "ab".
        QTest::newRow("prefix first")
            << QStringList{"ab", "a", "A.txt"} << QStringList{"a", "A.txt", "ab"};
        // Keys that end where the sort's steps of eight bytes do, and a long
        // beginning that every name shares.
        QTest::newRow("ends at eight and sixteen bytes")
            << QStringList{"abcdefghIJKLMNOP", "ABCDEFGH", "abcdefghijklmnopq", "abcdefgh"}
            << QStringList{"ABCDEFGH", "abcdefgh", "abcdefghIJKLMNOP", "abcdefghijklmnopq"};
        // Every name starts with this text, so keys differ only after it; the text alone is a
        // prefix of the rest and comes first.
        const QString shared = "The Beatles - Abbey Road (Super Deluxe Edition) - 2019 - ";
        QTest::newRow("long shared beginning")
            << QStringList{shared + "b", shared + "A", shared + "a", shared}
            << QStringList{shared, shared + "A", shared + "a", shared + "b"};
        // Letters beyond ASCII that fold to ASCII: the Kelvin sign and the long s.
        QTest::newRow("folds to ASCII")
            << QStringList{"s", QString(QChar(0x17F)), "S", QString(QChar(0x212A)), "k"}
            << QStringList{"k", QString(QChar(0x212A)), "S", "s", QString(QChar(0x17F))};
    }

    void sortForDisplay_ignoresCaseAndBreaksTiesExactly()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        // Each row's hand-written order must come out exactly, ties included.
        QCOMPARE(sorted(names), expected);
    }

    void sortForDisplay_ordersAnyNamesAsThePlainOrderDoes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("beginning");
        // A few thousand names with no shared beginning.
        QTest::newRow("a few thousand") << 3000 << QString();
        // Enough names for the sort to share its work between two threads,
        // once with a beginning all of them share, which leaves one range to
        // split before the work can be shared.
        QTest::newRow("two threads") << 25000 << QString();
        // Every name gets this beginning, so every key starts with the same bytes.
        QTest::newRow("two threads, one beginning") << 25000 << QString("IMG_20230714_");
    }

    void sortForDisplay_ordersAnyNamesAsThePlainOrderDoes()
    {
        QFETCH(int, count);
        QFETCH(QString, beginning);
        // Names of mixed case, shared long beginnings, accents and bytes that
        // are not UTF-8, many of them equal but for case.
        const QStringList pieces{"a",
                                 "A",
                                 "é",
                                 "É",
                                 "report-2026-",
                                 "REPORT-2026-",
                                 "z",
                                 "_",
                                 "1",
                                 QString(QChar(0xDCE9)),
                                 QString(QChar(0xDCC0)),
                                 QString(QChar(0xDCFF)),
                                 "ß",
                                 "SS",
                                 "\xe2\x82\xac",
                                 "Pink Floyd - The Dark Side of the Moon (2011 Remaster) - ",
                                 QString(QChar(0x212A)),
                                 "Σ",
                                 "ς",
                                 "Д",
                                 "ж",
                                 "Ａ"};
        // A fixed seed builds the same names on every run, so a failure repeats.
        QRandomGenerator random(20261213);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            QString name = beginning;
            // Each name is the beginning plus one to five pieces picked at random. With so few
            // pieces, many names repeat or differ only in case, which exercises the tie breaking.
            for (int j = 0, n = 1 + random.bounded(5); j < n; ++j)
                name += pieces[random.bounded(pieces.size())];
            names.append(name);
        }
        // The sort under test must agree with the reference on every position.
        QCOMPARE(sorted(names), plainDisplayOrder(names));
    }

    void readFileNames_listsFilesOnly_byTheirBytes_inDisplayOrder()
    {
        const QByteArray root = encodeBytes(directory->path());
        // The last name is raw bytes that are not valid UTF-8. It must come back decoded with its
        // stray byte as QChar(0xDCE9), as the expected list shows.
        for (const char* name : {"b.txt", "A.txt", ".hidden", "a.txt", "caf\xe9"})
            writeRawFile(root + '/' + name, "x");
        // The expected list leaves out .hidden, sub and link-to-directory. It keeps the broken
        // link, the link to a file and the pipe.
        QVERIFY(::mkdir(root + "/sub", 0755) == 0);
        QVERIFY(::symlink("sub", root + "/link-to-directory") == 0);
        QVERIFY(::symlink("a.txt", root + "/link-to-file") == 0);
        QVERIFY(::symlink("nowhere", root + "/broken") == 0);
        QVERIFY(::mkfifo(root + "/pipe", 0644) == 0);
        // Work beside the reading gets the same names, in any order.
        QStringList besideSort;
        // The callback receives names in batches while reading goes on; they are gathered here to
        // compare as a set.
        const FileResult<FileNames> read =
            readFileNames(directory->path(), nullptr,
                          [&](const LineList& batch) { besideSort += batch.toStrings(); });
        QVERIFY(read.ok());
        QCOMPARE(read.value().names.toStrings(),
                 (QStringList{"A.txt", "a.txt", "b.txt", "broken", QString("caf") + QChar(0xDCE9),
                              "link-to-file", "pipe"}));
        // Entry 4 compares equal to the raw bytes read from the folder.
        QCOMPARE(read.value().names.at(4), QByteArrayView("caf\xe9"));
        // Both sides are sorted plainly, so only which names they hold is compared, not the order
        // the batches came in.
        besideSort.sort();
        QStringList sorted = read.value().names.toStrings();
        sorted.sort();
        QCOMPARE(besideSort, sorted);
        // A folder that was read gives a stamp marked as existing.
        QVERIFY(read.value().stamp.exists);
    }

    void readFileNames_ofManyNames_sortsByKeysMadeBesideTheReading()
    {
        // More names than one batch beside the reading takes, of every kind of
        // key: ASCII, ASCII with undecodable bytes, and beyond ASCII.
        const QByteArray root = encodeBytes(directory->path());
        LineList written;
        // i % 4 picks the kind of name. 10007 is prime and i stays below it, so i * 7919 % 10007
        // gives a different number each time; for example, i = 2 gives kinds[2] followed by 5831.
        for (int i = 0; i < 10000; ++i) {
            static const char* const kinds[] = {"f", "F\xff", "\xc3\x89", "\xe4\xb8\xad"};
            const QByteArray name = kinds[i % 4] + QByteArray::number(i * 7919 % 10007);
            writeRawFile(root + '/' + name, "");
            written.append(QByteArrayView(name));
        }
        qsizetype batches = 0;
        QStringList beside;
        const FileResult<FileNames> read =
            readFileNames(directory->path(), nullptr, [&](const LineList& batch) {
                ++batches;
                beside += batch.toStrings();
            });
        QVERIFY(read.ok());
        // The expected order is what sortForDisplay gives for the same bytes, so the reader's
        // order must match the sort's keys exactly.
        sortForDisplay(written);
        QCOMPARE(read.value().names, written);
        // More than one call shows the reader split its names into batches.
        QVERIFY(batches > 1);
        beside.sort();
        QStringList all = written.toStrings();
        all.sort();
        QCOMPARE(beside, all);
    }

    void readFileNames_countsWhatItReads_andSaysWhyItCannot()
    {
        const QByteArray root = encodeBytes(directory->path());
        for (int i = 0; i < 5000; ++i)
            writeRawFile(root + "/f" + QByteArray::number(i), "");
        std::atomic<qsizetype> progress = 0;
        QCOMPARE(readFileNames(directory->path(), &progress).value().names.size(), 5000);
        // The counter is only required to reach 4096 of the 5000 names, not the exact total.
        QVERIFY(progress.load() >= 4096);
        // Reading a folder that does not exist fails, and failureReason gives the system's text
        // for the error.
        const FileResult<FileNames> missing = readFileNames(directory->filePath("gone"));
        QVERIFY(!missing.ok());
        QCOMPARE(failureReason(missing.failure()), QString("No such file or directory"));
    }

    void stamp_ofADirectoryChangedJustNow_isNotReliable()
    {
        // Writing a file just before reading changes the folder so recently that its stamp is
        // flagged as not reliable.
        writeFile(directory->filePath("new"), "");
        QVERIFY(!readFileNames(directory->path()).value().stampIsReliable);
    }

private:
    // An optional, so init can replace it with a new folder for each test function.
    std::optional<QTemporaryDir> directory;
};

QTEST_APPLESS_MAIN(FileNamesTest)
#include "tst_file_names.moc"
