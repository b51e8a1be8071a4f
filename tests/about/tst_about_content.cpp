#include "about/about_content.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_dialogs.h"

#include <QTemporaryDir>
#include <QTest>

class AboutContentTest : public QObject {
    Q_OBJECT

private slots:
    void aboutContent_picksVersionLinesAndTitle_data()
    {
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
        QTest::newRow("no key") << QStringList{"Type=Exe", "majorver=2"} << ""
                                << "";
        QTest::newRow("two keys in one line")
            << QStringList{"MajorVer=1 MinorVer=2"}
            << "MajorVer=1 MinorVer=2\n\rMajorVer=1 MinorVer=2\n\r"
            << "";
        QTest::newRow("last title wins") << QStringList{"Title=\"One\"", "Title=\"Two\""} << ""
                                         << "This Software Title=\"Two\"";
        QTest::newRow("real lines, in file order")
            << QStringList{"Title=\"My App\"", "VersionCompanyName=\"Someone\"",
                           "VersionComments=\"Fast\"", "Startup=\"Main\""}
            << "VersionCompanyName=\"Someone\"\n\rVersionComments=\"Fast\"\n\r"
            << "This Software Title=\"My App\"";
        QTest::newRow("a title line may also be a version line")
            << QStringList{"VersionTitleMajorVer=3"} << "VersionTitleMajorVer=3\n\r"
            << "This Software VersionTitleMajorVer=3";
    }

    void aboutContent_picksVersionLinesAndTitle()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QFETCH(QString, title);
        const AboutContent content = aboutContent(lines);
        QCOMPARE(content.text, text);
        QCOMPARE(content.title, title);
    }

    void showAbout_showsTheFileContentOkOnly()
    {
        QTemporaryDir directory;
        writeFile(directory.filePath("Zembrik.vbp"), "Title=\"Zembrik\"\r\nMajorVer=1\r\n");
        ScriptedMessageBox messages;
        showAbout(directory.path(), messages);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().prompt, QString("MajorVer=1\n\r"));
        QCOMPARE(messages.shown.first().flags, 0);
        QCOMPARE(messages.shown.first().title, QString("This Software Title=\"Zembrik\""));
    }

    void showAbout_missingFile_saysWhichFileWasNotFoundWhere()
    {
        QTemporaryDir directory;
        ScriptedMessageBox messages;
        showAbout(directory.path(), messages);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().prompt,
                 QString("Zembrik.vbp was not found in \"%1\".").arg(directory.path()));
    }
};

QTEST_APPLESS_MAIN(AboutContentTest)
#include "tst_about_content.moc"
