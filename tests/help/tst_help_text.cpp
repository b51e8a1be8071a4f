#include "files/name_codec.h"
#include "help/edited_text.h"
#include "help/help_text.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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
        const HelpTextLoad loaded = loadHelpText(path);
        QCOMPARE(loaded.outcome,
                 tooLarge ? HelpTextLoad::Outcome::TooLarge : HelpTextLoad::Outcome::Loaded);
        QCOMPARE(loaded.problem, tooLarge ? QString("The file is too large to open.") : QString());
        QCOMPARE(loaded.lines.byteSize(), tooLarge ? 0 : size);
        QVERIFY(loaded.stamp.exists);
        // The viewer shows what the editor refuses.
        QCOMPARE(readHelpLines(path).outcome, HelpTextLoad::Outcome::Loaded);
    }

    void load_missingFile_isAnEmptyText_butAnUnreadableOneSaysWhy()
    {
        const HelpTextLoad missing = loadHelpText(path);
        QCOMPARE(missing.outcome, HelpTextLoad::Outcome::Missing);
        QVERIFY(!missing.refused());
        QVERIFY(missing.lines.isEmpty());
        QVERIFY(QDir().mkdir(path));
        for (const HelpTextLoad& load : {loadHelpText(path), readHelpLines(path)}) {
            QCOMPARE(load.outcome, HelpTextLoad::Outcome::Unreadable);
            QCOMPARE(load.problem,
                     QString("The help text could not be read from \"%1\": it is a directory, "
                             "not a regular file")
                         .arg(path));
        }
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

    // The blocks a held line is shown as, and the blocks the editor holds now.
    void composeFile_keepsTheBytesOfUntouchedLines_data()
    {
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no edits") << QStringList{"one", "a", "b", "three"}
                                  << QByteArray("one\r\nA\rB\r\nthree\r\n");
        QTest::newRow("an edited line is written from its text")
            << QStringList{"one!", "a", "b", "three"} << QByteArray("one!\r\nA\rB\r\nthree\r\n");
        QTest::newRow("a line inserted before a split line")
            << QStringList{"one", "new", "a", "b", "three"}
            << QByteArray("one\r\nnew\r\nA\rB\r\nthree\r\n");
        QTest::newRow("half of a split line edited")
            << QStringList{"one", "a", "b!", "three"} << QByteArray("one\r\na\r\nb!\r\nthree\r\n");
        QTest::newRow("lines removed") << QStringList{"three"} << QByteArray("three\r\n");
        QTest::newRow("everything removed") << QStringList{""} << QByteArray("\r\n");
    }

    void composeFile_keepsTheBytesOfUntouchedLines()
    {
        QFETCH(QStringList, current);
        QFETCH(QByteArray, content);
        // "A\rB" stands for a line whose bytes differ from what the editor shows.
        const HeldLines held{{"one", {"one"}}, {"A\rB", {"a", "b"}}, {"three", {"three"}}};
        const ComposedFile composed = composeFile(held, current);
        QCOMPARE(composed.content, content);
        QCOMPARE(composeFile(composed.lines, current).content, content);
    }

private:
    std::optional<QTemporaryDir> directory;
    QString path;
};

QTEST_APPLESS_MAIN(HelpTextTest)
#include "tst_help_text.moc"
