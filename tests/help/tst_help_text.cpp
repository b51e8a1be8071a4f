#include "files/name_codec.h"
#include "help/edited_text.h"
#include "help/help_text.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ShownBlock)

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
        const HelpTextLoad loaded = loadHelpText(directory->path(), {});
        QCOMPARE(loaded.outcome,
                 tooLarge ? HelpTextLoad::Outcome::TooLarge : HelpTextLoad::Outcome::Loaded);
        QCOMPARE(loaded.problem, tooLarge ? QString("The file is too large to open.") : QString());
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
        QCOMPARE(loadHelpText(directory->path(), {}).outcome, HelpTextLoad::Outcome::TooLarge);
        QVERIFY(QFile::remove(path));
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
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
        QTest::newRow("4,000,000") << 4000000 << true;
        QTest::newRow("4,000,001") << 4000001 << false;
    }

    void readHelpLines_showsAtMostFourMillionLines()
    {
        QFETCH(int, lines);
        QFETCH(bool, shown);
        writeFile(path, QByteArray(lines, '\n'));
        const HelpTextLoad load = readHelpLines(directory->path(), {});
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
        QVERIFY(QDir().mkdir(path));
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
            QCOMPARE(load.path, helpFilePath(base));
            const QString from = readFrom.isEmpty() ? QString() : directory->filePath(readFrom);
            QCOMPARE(load.readFrom, from.isEmpty() ? from : helpFilePath(from));
            QCOMPARE(load.lines.toStrings(),
                     readFrom.isEmpty() ? QStringList() : QStringList{readFrom});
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
        QVERIFY(load.looked.unchanged());
        if (!written.isEmpty())
            writeFile(helpFilePath(directory->filePath(written)), "new\r\n");
        QCOMPARE(load.looked.unchanged(), unchanged);
    }

    void load_anUnreadableTextOfTheBaseDirectory_isNotPassedOver()
    {
        const QString installed = directory->filePath("installed");
        QVERIFY(QDir().mkdir(installed));
        writeFile(helpFilePath(installed), "installed\r\n");
        QVERIFY(QDir().mkdir(path));
        const HelpTextLoad load = readHelpLines(directory->path(), {installed});
        QCOMPARE(load.outcome, HelpTextLoad::Outcome::Unreadable);
        QCOMPARE(helpSourceNote(load, directory->path()), QString());
    }

    void dropEditsQuestion_saysWhatHappenedToTheFile()
    {
        QVERIFY(dropEditsQuestion("/a/h.txt", "/b/h.txt", true)
                    .contains("the help text is now \"/b/h.txt\""));
        QVERIFY(dropEditsQuestion("/a/h.txt", "/a/h.txt", true).contains("it was changed on disk"));
        QVERIFY(dropEditsQuestion("/a/h.txt", "/a/h.txt", false).contains("it was removed"));
    }

    void captions_nameTheFileAndTheTimeOfSaving()
    {
        QCOMPARE(editorCaptionLoaded("/b/DirectoryListHelp.txt"),
                 QString("Help Edit  /b/DirectoryListHelp.txt"));
        QCOMPARE(editorCaptionSaved("/b/DirectoryListHelp.txt", QTime(15, 7)),
                 QString("Help Edit /b/DirectoryListHelp.txt - Saved 03:07 PM"));
        QCOMPARE(editorCaptionEdited("/b/DirectoryListHelp.txt"),
                 QString("Help Edit  /b/DirectoryListHelp.txt - Not saved"));
    }

    // Blocks tagged with the line and part they show, as the editor holds
    // them. Line 1, "A" FDD0 "B", is shown as the two blocks "A" and "B".
    void composeFile_keepsTheBytesOfUntouchedLines_andTheMarksOfEditedOnes_data()
    {
        QTest::addColumn<QList<ShownBlock>>("blocks");
        QTest::addColumn<QByteArray>("content");
        const ShownBlock one{{0, 0}, "one"};
        const ShownBlock a{{1, 0}, "A"};
        const ShownBlock b{{1, 1}, "B"};
        const ShownBlock three{{2, 0}, decodeBytes("c\xe9")};
        const QByteArray heldOne = "one\r\n";
        const QByteArray heldSplit = "A\xef\xb7\x90"
                                     "B\r\n";
        const QByteArray heldThree = "c\xe9\r\n"; // Latin-1, shown as U+00E9
        QTest::newRow("no edits") << QList{one, a, b, three} << heldOne + heldSplit + heldThree;
        QTest::newRow("an edited line is written from its text")
            << QList{ShownBlock{{0, 0}, "one!"}, a, b, three} << "one!\r\n" + heldSplit + heldThree;
        QTest::newRow("a line of the user's before a split line")
            << QList{one, ShownBlock{{}, "new"}, a, b, three}
            << heldOne + "new\r\n" + heldSplit + heldThree;
        QTest::newRow("a part of a split line edited keeps the mark between its parts")
            << QList{one, a, ShownBlock{{1, 1}, "B!"}, three}
            << heldOne +
                   "A\xef\xb7\x90"
                   "B!\r\n" +
                   heldThree;
        QTest::newRow("parts no longer together are lines of their own")
            << QList{one, a, ShownBlock{{}, "between"}, b, three}
            << heldOne + "A\r\nbetween\r\nB\r\n" + heldThree;
        QTest::newRow("parts in another order are lines of their own")
            << QList{b, a} << QByteArray("B\r\nA\r\n");
        QTest::newRow("a CR is written as CR")
            << QList{ShownBlock{{}, "x\ry"}} << QByteArray("x\ry\r\n");
        QTest::newRow("a tag of no held line is no line's")
            << QList{ShownBlock{{7, 0}, "seven"}} << QByteArray("seven\r\n");
        QTest::newRow("lines removed") << QList{three} << heldThree;
        QTest::newRow("everything removed") << QList{ShownBlock{{}, ""}} << QByteArray();
        QTest::newRow("one empty line, edited")
            << QList{ShownBlock{{}, ""}, ShownBlock{{}, ""}} << QByteArray("\r\n\r\n");
    }

    void composeFile_keepsTheBytesOfUntouchedLines_andTheMarksOfEditedOnes()
    {
        QFETCH(QList<ShownBlock>, blocks);
        QFETCH(QByteArray, content);
        LineList held;
        for (const char* line : {"one",
                                 "A\xef\xb7\x90"
                                 "B",
                                 "c\xe9"})
            held.append(QByteArrayView(line));
        const ComposedFile composed = composeFile(held, blocks);
        QCOMPARE(composed.content, content);
        // Tagged anew, the same blocks give the same file from the lines written.
        QCOMPARE(composed.tags.size(), blocks.size());
        for (qsizetype i = 0; i < blocks.size(); ++i)
            blocks[i].tag = composed.tags[i];
        QCOMPARE(composeFile(composed.lines, blocks).content, content);
        QCOMPARE(unchangedFile(composed.lines).content, content);
    }

private:
    std::optional<QTemporaryDir> directory;
    QString path;
};

QTEST_APPLESS_MAIN(HelpTextTest)
#include "tst_help_text.moc"
