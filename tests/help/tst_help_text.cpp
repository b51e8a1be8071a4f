/*
 * Tests, without windows, of the functions behind the help text. loadHelpText is the editor's load
 * with a 65000-byte limit, and readHelpLines is the viewer's load, which shows up to 256 MB and
 * 4,000,000 lines. Both choose the base directory's own file or else the first installed one, and
 * both record the files they looked at so that later changes can be noticed. Further tests cover
 * the question and caption texts, and composeFile and unchangedFile, which turn the editor's
 * blocks back into file bytes. init gives every test a fresh temporary directory, with path set to
 * the help file inside it.
 */
#include "files/name_codec.h"
#include "help/edited_text.h"
#include "help/help_text.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// This lets lists of ShownBlock be used as QTest data columns.
Q_DECLARE_METATYPE(ShownBlock)

class HelpTextTest : public QObject {
    Q_OBJECT

private slots:
    // Called before each test. emplace destroys the previous QTemporaryDir, which removes it and
    // its files, so no test sees another test's files.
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

    void loadHelpText_refusesFilesOver65000Bytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("tooLarge");
        // 65000 bytes is the largest size the editor loads, and one byte more is refused.
        QTest::newRow("65000") << 65000 << false;
        QTest::newRow("65001") << 65001 << true;
    }

    void loadHelpText_refusesFilesOver65000Bytes()
    {
        QFETCH(int, size);
        QFETCH(bool, tooLarge);
        writeFile(path, QByteArray(size, 'x'));
        // An empty folder list means no installed copies are looked for.
        const HelpTextLoad loaded = loadHelpText(directory->path(), {});
        QCOMPARE(loaded.outcome,
                 tooLarge ? HelpTextLoad::Outcome::TooLarge : HelpTextLoad::Outcome::Loaded);
        QCOMPARE(loaded.problem, tooLarge ? QString("The file is too large to open.") : QString());
        // A refused load holds no lines, but its stamp still records that the file exists.
        QCOMPARE(loaded.lines.byteSize(), tooLarge ? 0 : size);
        QVERIFY(loaded.stamp.exists);
        // The viewer shows what the editor refuses.
        QCOMPARE(readHelpLines(directory->path(), {}).outcome, HelpTextLoad::Outcome::Loaded);
    }

    // Files whose size says nothing of what they hold are read only up to the
    // limit: a link to a file of /proc that reports 0 bytes and never ends,
    // and a sparse file of 3 GB.
    void loads_readNoMoreThanTheirLimit_whateverSizeTheFileReports()
    {
        QVERIFY(::symlink("/proc/self/pagemap", encodeBytes(path).constData()) == 0);
        // TooLarge shows that the read stopped at the limit instead of trusting the reported size
        // of 0.
        QCOMPARE(loadHelpText(directory->path(), {}).outcome, HelpTextLoad::Outcome::TooLarge);
        QVERIFY(QFile::remove(path));
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // qint64(3) << 30 is 3 GiB. resize makes the file that long without writing its bytes.
        QVERIFY(sparse.resize(qint64(3) << 30));
        sparse.close();
        const HelpTextLoad loaded = loadHelpText(directory->path(), {});
        QCOMPARE(loaded.outcome, HelpTextLoad::Outcome::TooLarge);
        QVERIFY(loaded.lines.isEmpty());
    }

    // Each line is a row of the viewer's list, which costs the same for a
    // line of no bytes: the lines are limited as the bytes are.
    void readHelpLines_showsAtMostFourMillionLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("shown");
        // The rows sit either side of the 4,000,000-line limit.
        QTest::newRow("4,000,000") << 4000000 << true;
        QTest::newRow("4,000,001") << 4000001 << false;
    }

    void readHelpLines_showsAtMostFourMillionLines()
    {
        QFETCH(int, lines);
        QFETCH(bool, shown);
        // A file of n newline bytes is n empty lines, about as few bytes as that many lines can
        // take.
        writeFile(path, QByteArray(lines, '\n'));
        const HelpTextLoad load = readHelpLines(directory->path(), {});
        // Past the limit the viewer gets no lines at all, not the first 4,000,000.
        QCOMPARE(load.lines.size(), shown ? lines : 0);
        QCOMPARE(load.problem,
                 shown ? QString()
                       : QString("The help text \"%1\" is too large to show: help texts of up to "
                                 "256 MB and 4,000,000 lines are shown.")
                             .arg(path));
    }

    void load_missingFile_isAnEmptyText_butAnUnreadableOneSaysWhy()
    {
        const HelpTextLoad missing = loadHelpText(directory->path(), {});
        QCOMPARE(missing.outcome, HelpTextLoad::Outcome::Missing);
        QVERIFY(!missing.refused());
        QVERIFY(missing.lines.isEmpty());
        // A directory at the help path makes the file exist but be unreadable.
        QVERIFY(QDir().mkdir(path));
        // Both loaders give the Unreadable outcome and the same message, which names the kind of
        // file.
        for (const HelpTextLoad& load :
             {loadHelpText(directory->path(), {}), readHelpLines(directory->path(), {})}) {
            QCOMPARE(load.outcome, HelpTextLoad::Outcome::Unreadable);
            QCOMPARE(load.problem,
                     QString("The help text could not be read from \"%1\": it is a directory, "
                             "not a regular file")
                         .arg(path));
        }
    }

    // The base directory's own help text comes first; only where it has none
    // is an installed one read, the first found. The editor saves into the
    // base directory whichever was read.
    void load_takesTheBaseDirectorysOwnText_elseTheFirstInstalledOne_data()
    {
        QTest::addColumn<QStringList>("present"); // of "base", "first", "second"
        QTest::addColumn<QString>("readFrom");
        QTest::addColumn<QString>("note");
        // %1 is the base directory and %2 is the folder the installed text was read from.
        const QString installed = "The base directory \"%1\" has no help text; this is the one "
                                  "installed in \"%2\".";
        QTest::newRow("own text") << QStringList{"base", "first", "second"} << "base"
                                  << "";
        QTest::newRow("first installed") << QStringList{"first", "second"} << "first" << installed;
        QTest::newRow("second installed") << QStringList{"second"} << "second" << installed;
        QTest::newRow("none") << QStringList{} << ""
                              << "No help text was found in the base directory \"%1\".";
    }

    void load_takesTheBaseDirectorysOwnText_elseTheFirstInstalledOne()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, readFrom);
        QFETCH(QString, note);
        const QStringList folders{directory->filePath("first"), directory->filePath("second")};
        const QString base = directory->filePath("base");
        for (const QString& folder : {base, folders[0], folders[1]})
            QVERIFY(QDir().mkdir(folder));
        for (const QString& name : present)
            writeFile(helpFilePath(directory->filePath(name)), name.toUtf8() + "\r\n");
        for (const HelpTextLoad& load :
             {loadHelpText(base, folders), readHelpLines(base, folders)}) {
            // load.path is always the base directory's file, while readFrom is the file actually
            // read, or empty when none was found.
            QCOMPARE(load.path, helpFilePath(base));
            const QString from = readFrom.isEmpty() ? QString() : directory->filePath(readFrom);
            QCOMPARE(load.readFrom, from.isEmpty() ? from : helpFilePath(from));
            QCOMPARE(load.lines.toStrings(),
                     readFrom.isEmpty() ? QStringList() : QStringList{readFrom});
            // The expected note fills %1 with the base directory, and %2 with the folder read from
            // where the note has one.
            const QString expected = note.isEmpty()        ? note
                                     : note.contains("%2") ? note.arg(base, from)
                                                           : note.arg(base);
            QCOMPARE(helpSourceNote(load, base), expected);
        }
    }

    // A new load is needed only where a file looked at changed since: the
    // one read, or one looked for before it that was missing.
    void lookedFiles_areUnchangedUntilOneIsWrittenOrAppears_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("the file read") << "installed" << false;
        QTest::newRow("a file looked for before it") << "base" << false;
        QTest::newRow("a file after it") << "later" << true;
    }

    void lookedFiles_areUnchangedUntilOneIsWrittenOrAppears()
    {
        QFETCH(QString, written);
        QFETCH(bool, unchanged);
        for (const char* folder : {"base", "installed", "later"})
            QVERIFY(QDir().mkdir(directory->filePath(folder)));
        const QStringList folders{directory->filePath("installed"), directory->filePath("later")};
        writeFile(helpFilePath(folders[0]), "installed\r\n");
        QTest::qWait(60); // a file changed a moment ago might change again unseen
        const HelpTextLoad load = loadHelpText(directory->filePath("base"), folders);
        // Right after the load nothing has changed. The 60 ms wait above keeps the file just
        // written from counting as changed.
        QVERIFY(load.filesLookedAt.unchanged());
        if (!written.isEmpty())
            writeFile(helpFilePath(directory->filePath(written)), "new\r\n");
        // Writing "installed" changes the file read, and "base" makes a file appear that was
        // looked for first. "later" is never looked at, because the search stopped at the file it
        // found.
        QCOMPARE(load.filesLookedAt.unchanged(), unchanged);
    }

    void load_anUnreadableTextOfTheBaseDirectory_isNotPassedOver()
    {
        const QString installed = directory->filePath("installed");
        QVERIFY(QDir().mkdir(installed));
        writeFile(helpFilePath(installed), "installed\r\n");
        // The base directory's help path is a directory. That makes the base text unreadable,
        // while an installed copy exists.
        QVERIFY(QDir().mkdir(path));
        const HelpTextLoad load = readHelpLines(directory->path(), {installed});
        QCOMPARE(load.outcome, HelpTextLoad::Outcome::Unreadable);
        // The unreadable base text stops the search, so nothing is read from the installed copy
        // and no source note is given.
        QCOMPARE(helpSourceNote(load, directory->path()), QString());
    }

    void dropEditsQuestion_saysWhatHappenedToTheFile()
    {
        // Each of the three cases is checked by one phrase of the question: a new file path, the
        // same file changed, and the same file removed.
        QVERIFY(dropEditsQuestion("/a/h.txt", "/b/h.txt", true)
                    .contains("the help text is now \"/b/h.txt\""));
        QVERIFY(dropEditsQuestion("/a/h.txt", "/a/h.txt", true).contains("it was changed on disk"));
        QVERIFY(dropEditsQuestion("/a/h.txt", "/a/h.txt", false).contains("it was removed"));
    }

    void captions_nameTheFileAndTheTimeOfSaving()
    {
        // The loaded and edited captions have two spaces after "Help Edit". The saved one has one
        // space and the time, which the test expects as 03:07 PM for QTime(15, 7).
        QCOMPARE(editorCaptionLoaded("/b/DirectoryListHelp.txt"),
                 QString("Help Edit  /b/DirectoryListHelp.txt"));
        QCOMPARE(editorCaptionSaved("/b/DirectoryListHelp.txt", QTime(15, 7)),
                 QString("Help Edit /b/DirectoryListHelp.txt - Saved 03:07 PM"));
        QCOMPARE(editorCaptionEdited("/b/DirectoryListHelp.txt"),
                 QString("Help Edit  /b/DirectoryListHelp.txt - Not saved"));
    }

    // Blocks as the editor holds them: the line "A" FDD0 "B" is shown as the
    // blocks "A" and "B", the break before "B" carrying the mark.
    void composeFile_writesTheLinesTheBlocksShow_marksAndBytesAsTheyWere_data()
    {
        QTest::addColumn<QList<ShownBlock>>("blocks");
        QTest::addColumn<QByteArray>("content");
        const ShownBlock one{{}, "one"};
        const ShownBlock a{{}, "A"};
        const ShownBlock b{QChar(0xFDD0), "B"};
        // decodeBytes keeps the byte that is not UTF-8, and the test expects composeFile to write
        // it back as the same byte.
        const ShownBlock three{{}, decodeBytes("c\xe9")}; // Latin-1, not UTF-8
        const QByteArray split = "A\xef\xb7\x90"
                                 "B\r\n";
        QTest::newRow("as read") << QList{one, a, b, three} << "one\r\n" + split + "c\xe9\r\n";
        // Every mark carried by a break is written where it stands, including one on a block with
        // no text.
        QTest::newRow("every mark where it stands")
            << QList{a, ShownBlock{QChar(0x2029), ""}, ShownBlock{QChar(0xFDD1), "C"}, b}
            << QByteArray("A\xe2\x80\xa9\xef\xb7\x91"
                          "C\xef\xb7\x90"
                          "B\r\n");
        QTest::newRow("a break without a mark ends a line") << QList{a, ShownBlock{{}, "new"}, b}
                                                            << QByteArray("A\r\nnew\xef\xb7\x90"
                                                                          "B\r\n");
        // The mark of the first block is not written, because nothing comes before it. "B" simply
        // starts the file.
        QTest::newRow("the first block starts a line") << QList{b, a} << QByteArray("B\r\nA\r\n");
        // A CR inside a block is kept as a single byte, and only the end of the line gets CRLF.
        QTest::newRow("a CR is written as CR")
            << QList{ShownBlock{{}, "x\ry\r"}} << QByteArray("x\ry\r\r\n");
        // A single empty block is written as no bytes at all, while two empty blocks are two empty
        // lines.
        QTest::newRow("everything removed") << QList{ShownBlock{{}, ""}} << QByteArray();
        QTest::newRow("one empty line, edited")
            << QList{ShownBlock{{}, ""}, ShownBlock{{}, ""}} << QByteArray("\r\n\r\n");
    }

    void composeFile_writesTheLinesTheBlocksShow_marksAndBytesAsTheyWere()
    {
        QFETCH(QList<ShownBlock>, blocks);
        QFETCH(QByteArray, content);
        const ComposedFile composed = composeFile(blocks);
        QCOMPARE(composed.content, content);
        // The lines written make the same file unchanged.
        QCOMPARE(unchangedFile(composed.lines).content, content);
    }

private:
    // This is optional so that init can replace the directory before each test, and the old one is
    // removed when it is.
    std::optional<QTemporaryDir> directory;
    QString path;
};

// No QApplication is made, because these tests use no windows or events.
QTEST_APPLESS_MAIN(HelpTextTest)
#include "tst_help_text.moc"
