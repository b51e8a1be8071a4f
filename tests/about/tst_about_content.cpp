/*
 * Checks how the About message is built from a project description. aboutContent picks the version
 * lines and the title out of a LineList. aboutMessage looks for the file first in the base
 * directory, then in each installed folder, and turns a failed read into a message. showAbout
 * hands the result to a message box. The data rows pin down key matching, output order and line
 * endings, and the file tests use temporary directories so each run starts empty.
 */
#include "about/about_content.h"
#include "files/line_list.h"
#include "files/name_codec.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class AboutContentTest : public QObject {
    Q_OBJECT

private slots:
    void aboutContent_picksVersionLinesAndTitle_data()
    {
        // Each row gives the file's lines, the expected message text, in which every picked line
        // ends in \n\r, and the expected title, empty when no line names one.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("three version lines")
            << QStringList{"MajorVer=1", "MinorVer=0", "RevisionVer=6"}
            << "MajorVer=1\n\rMinorVer=0\n\rRevisionVer=6\n\r"
            << "";
        QTest::newRow("title") << QStringList{"Title=Tool"} << ""
                               << "This Software Title=Tool";
        QTest::newRow("empty file") << QStringList{} << ""
                                    << "";
        // Matching is case-sensitive: majorver does not count, and a line holding no key is left
        // out.
        QTest::newRow("no key") << QStringList{"Type=Exe", "majorver=2"} << ""
                                << "";
        // A line is emitted once for each key it holds, so two keys in one line give that line
        // twice.
        QTest::newRow("two keys in one line")
            << QStringList{"MajorVer=1 MinorVer=2"}
            << "MajorVer=1 MinorVer=2\n\rMajorVer=1 MinorVer=2\n\r"
            << "";
        // Each title line replaces the one before, so only the last stays, quotes and all, after
        // the fixed prefix.
        QTest::newRow("last title wins") << QStringList{"Title=\"One\"", "Title=\"Two\""} << ""
                                         << "This Software Title=\"Two\"";
        // Startup holds no key and the title line does not go into the text; the remaining lines
        // keep the file's order.
        QTest::newRow("real lines, in file order")
            << QStringList{"Title=\"My App\"", "VersionCompanyName=\"Someone\"",
                           "VersionComments=\"Fast\"", "Startup=\"Main\""}
            << "VersionCompanyName=\"Someone\"\n\rVersionComments=\"Fast\"\n\r"
            << "This Software Title=\"My App\"";
        // One line can feed both outputs: it holds a version key and Title=, so it is in the text
        // and also becomes the title.
        QTest::newRow("a title line may also be a version line")
            << QStringList{"VersionTitleMajorVer=3"} << "VersionTitleMajorVer=3\n\r"
            << "This Software VersionTitleMajorVer=3";
        // A CR inside a line is part of it, as in the help viewer's list.
        QTest::newRow("a CR shows as its symbol")
            << QStringList{"MajorVer=1\r2", "Title=A\rB"} << "MajorVer=1\u240D2\n\r"
            << "This Software Title=A\u240DB";
    }

    void aboutContent_picksVersionLinesAndTitle()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QFETCH(QString, title);
        const AboutContent content = aboutContent(LineList::fromStrings(lines));
        QCOMPARE(content.text, text);
        QCOMPARE(content.title, title);
    }

    void showAbout_showsTheFileContentOkOnly()
    {
        QTemporaryDir directory;
        // The file's CRLF endings do not carry into the prompt; the picked line ends in the \n\r
        // of the About text instead.
        writeFile(directory.filePath("Zembrik.vbp"), "Title=\"Zembrik\"\r\nMajorVer=1\r\n");
        ScriptedMessageBox messages;
        showAbout(directory.path(), {}, messages);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().prompt, QString("MajorVer=1\n\r"));
        // Flags of 0 ask for a box with an OK button alone.
        QCOMPARE(messages.shown.first().flags, 0);
        QCOMPARE(messages.shown.first().title, QString("This Software Title=\"Zembrik\""));
    }

    // The base directory's own project description comes first, then the
    // installed ones in order; found nowhere, the message names the base
    // directory. One that cannot be read is not passed over.
    void aboutMessage_readsTheBaseDirectorysFile_elseAnInstalledOne_data()
    {
        QTest::addColumn<QStringList>("present"); // of "base", "first", "second"
        QTest::addColumn<QString>("prompt");
        QTest::newRow("own") << QStringList{"base", "first"} << "MajorVer=base\n\r";
        QTest::newRow("first installed") << QStringList{"first", "second"} << "MajorVer=first\n\r";
        QTest::newRow("second installed") << QStringList{"second"} << "MajorVer=second\n\r";
        // %1 stands for the base directory's path, filled in by the test because the temporary
        // directory differs on each run.
        QTest::newRow("none") << QStringList{} << "Zembrik.vbp was not found in \"%1\".";
        // Only first holds a file, yet the folder named Zembrik.vbp in base stops the search: the
        // message reports that folder instead of reading first's file.
        QTest::newRow("own is a folder")
            << QStringList{"first"}
            << "The project description could not be read from \"%1/Zembrik.vbp\": it is a "
               "directory, not a regular file";
    }

    void aboutMessage_readsTheBaseDirectorysFile_elseAnInstalledOne()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, prompt);
        QTemporaryDir directory;
        const QString base = directory.filePath("base");
        const QStringList folders{directory.filePath("first"), directory.filePath("second")};
        // All three folders exist in every row, so only where Zembrik.vbp is present decides which
        // one is read.
        for (const QString& folder : {base, folders[0], folders[1]})
            QVERIFY(QDir().mkdir(folder));
        for (const QString& name : present)
            writeFile(directory.filePath(name + "/Zembrik.vbp"), "MajorVer=" + name.toUtf8());
        // Only this row puts a directory where the base's file would be; base is not in present,
        // so no file is written there first.
        if (QString(QTest::currentDataTag()) == "own is a folder")
            QVERIFY(QDir().mkdir(base + "/Zembrik.vbp"));
        QCOMPARE(aboutMessage(base, folders).prompt,
                 prompt.contains("%1") ? prompt.arg(base) : prompt);
    }

    // About reads at most 16 MB, counted as read: a file that reports no
    // size and never ends, and a sparse one of 3 GB, are too large.
    void aboutMessage_tooLarge_readsNoFurtherAndSaysSo_data()
    {
        QTest::addColumn<bool>("endless");
        QTest::newRow("endless file that reports no size") << true;
        QTest::newRow("3 GB sparse file") << false;
    }

    void aboutMessage_tooLarge_readsNoFurtherAndSaysSo()
    {
        QFETCH(bool, endless);
        QTemporaryDir directory;
        // encodeBytes gives the path as file-system bytes for the POSIX calls below, and the
        // expected message shows those bytes read back as UTF-8.
        const QByteArray path = encodeBytes(directory.filePath("Zembrik.vbp"));
        if (endless) {
            // The link points at the reading process's own page map under /proc, which About then
            // meets under the name it looks for.
            QVERIFY(::symlink("/proc/self/pagemap", path.constData()) == 0);
        } else {
            writeRawFile(path, {});
            // Truncating the empty file to 3 << 30 bytes, 3 GiB, makes it sparse: it takes no
            // blocks on disk but reports that size.
            QVERIFY(::truncate(path.constData(), qint64(3) << 30) == 0);
        }
        QCOMPARE(aboutMessage(directory.path(), {}).prompt,
                 QString("The project description \"%1\" is too large: About reads project "
                         "descriptions of up to 16 MB.")
                     .arg(QString(path)));
    }

    void showAbout_missingFile_saysWhichFileWasNotFoundWhere()
    {
        QTemporaryDir directory;
        ScriptedMessageBox messages;
        showAbout(directory.path(), {}, messages);
        QCOMPARE(messages.shown.size(), 1);
        // The message names both the file looked for and the directory searched.
        QCOMPARE(messages.shown.first().prompt,
                 QString("Zembrik.vbp was not found in \"%1\".").arg(directory.path()));
    }
};

// Runs the tests with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(AboutContentTest)
#include "tst_about_content.moc"
