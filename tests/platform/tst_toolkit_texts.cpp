/*
 * Tests text helpers against exact expected strings. formatHourMinute gives a fixed twelve-hour
 * English clock under any default locale, and messageBoxTitle falls back to the program's name.
 * displayedPrompt turns line breaks into "\n", wraps rows, caps lines, and shortens an overlong
 * line with one ellipsis. dialogNameFilters turns description|pattern pairs into dialog filters.
 */
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/save_dialog.h"

#include <QLocale>
#include <QTest>

class ToolkitTextsTest : public QObject {
    Q_OBJECT

private slots:
    void formatHourMinute_isTwelveHourEnglishInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("formatted");
        // Each time is checked under four default locales, and the expected text is the same in
        // all of them.
        for (const char* locale : {"en_US", "de_DE", "zh_CN", "ar_EG"}) {
            QTest::addRow("%s afternoon", locale) << locale << QTime(15, 7) << "03:07 PM";
            // Hour 0 shows as 12 AM and hour 12 as 12 PM, while 9:59:59 drops its seconds without
            // rounding up.
            QTest::addRow("%s after midnight", locale) << locale << QTime(0, 5) << "12:05 AM";
            QTest::addRow("%s noon", locale) << locale << QTime(12, 0) << "12:00 PM";
            QTest::addRow("%s morning", locale) << locale << QTime(9, 59, 59) << "09:59 AM";
        }
    }

    void formatHourMinute_isTwelveHourEnglishInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QTime, time);
        QFETCH(QString, formatted);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(formatHourMinute(time), formatted);
        // Restores the C locale so the next row or test does not inherit the one set here.
        QLocale::setDefault(QLocale::c());
    }

    void messageBoxTitle_isTheProgramNameWhenNoneIsGiven()
    {
        // Only an empty title is replaced; any other title comes back unchanged.
        QCOMPARE(messageBoxTitle(""), QString("Zembrik"));
        QCOMPARE(messageBoxTitle("File List data transfer"), QString("File List data transfer"));
    }

    void displayedPrompt_showsLinesInRowsThatFit_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("shown");
        // "\n\r", "\r\n" and a lone "\r" each count as one break and become "\n", so "\n\r\n\r" is
        // two breaks and leaves one blank line.
        QTest::newRow("LF CR") << "MajorVer=1\n\rMinorVer=0\n\r"
                               << "MajorVer=1\nMinorVer=0\n";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\nb";
        QTest::newRow("lone CR") << "a\rb"
                                 << "a\nb";
        QTest::newRow("blank line kept") << "a\n\r\n\rb"
                                         << "a\n\nb";
        // A box taller or wider than the screen would hide its buttons.
        QStringList many;
        for (int i = 0; i < 100; ++i)
            many.append(QString::number(i));
        // Of 100 lines the first 20 are shown, followed by a note counting the other 80.
        QTest::newRow("more lines than fit")
            << many.join("\n\r")
            << QStringList(many.mid(0, 20)).join('\n') + "\n(80 more lines not shown)";
        // 300 units are cut into rows of 160 and 140, the widest a row gets here.
        QTest::newRow("overlong line is wrapped")
            << QString(300, 'x') << QString(160, 'x') + '\n' + QString(140, 'x');
        // The break falls after the space, which stays at the end of the first row: 100 a's plus
        // the space is 101 units.
        QTest::newRow("wrapped after a space") << QString(100, 'a') + ' ' + QString(100, 'b')
                                               << QString(100, 'a') + " \n" + QString(100, 'b');
        // After 159 x's the two-unit character would end at unit 161, past 160, so the whole
        // character moves to the next row.
        const QString face = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
        QTest::newRow("a character across a row's end goes whole to the next row")
            << QString(159, 'x') + face + "y" << QString(159, 'x') + '\n' + face + "y";
        const QStringList wide(20, QString(300, 'w'));
        // Each 300-unit line takes two rows, so ten lines fill the rows. The note counts the ten
        // lines left out, not their rows.
        QTest::newRow("whole lines only, as many as fit in rows")
            << wide.join('\n')
            << QStringList(10, QString(160, 'w') + '\n' + QString(140, 'w')).join('\n') +
                   "\n(10 more lines not shown)";
    }

    void displayedPrompt_showsLinesInRowsThatFit()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, shown);
        QCOMPARE(displayedPrompt(prompt), shown);
    }

    // A failure message says what failed at its start and why at its end.
    void displayedPrompt_keepsTheStartAndEndOfAnOverlongLine()
    {
        const QString start = "The help text could not be read from \"";
        const QString end = "\": it is a named pipe, not a regular file";
        // A 5000-character middle is dropped. Its start is kept, its end is kept on the row before
        // "Second line", one ellipsis marks the cut, and no row exceeds the length limit.
        const QString shown = displayedPrompt(start + QString(5000, 'd') + end + "\nSecond line");
        const QStringList rows = shown.split('\n');
        QVERIFY(shown.startsWith(start));
        QVERIFY(rows.size() <= mostPromptLinesShown);
        QCOMPARE(rows.last(), QString("Second line"));
        QVERIFY(rows.at(rows.size() - 2).endsWith(end));
        QCOMPARE(shown.count(QChar(0x2026)), 1);
        for (const QString& row : rows)
            QVERIFY(row.size() <= mostPromptLineLength);
    }

    // The box measures rows by the width of their text, not their length.
    void displayedPrompt_breaksRowsWhereTheyStopFitting()
    {
        // The second argument replaces measured width with a fit test, so a row fits while it
        // holds at most ten units: 25 W's give 10, 10 and 5.
        const auto tenUnits = [](QStringView row) { return row.size() <= 10; };
        QCOMPARE(displayedPrompt(QString(25, 'W'), tenUnits),
                 QString(10, 'W') + '\n' + QString(10, 'W') + '\n' + QString(5, 'W'));
        // "one two " is 8 units and adding "three" would make 13, so the row breaks after the
        // space.
        QCOMPARE(displayedPrompt("one two three four", tenUnits), QString("one two \nthree four"));
        const auto nothingFits = [](QStringView) { return false; };
        // Even when nothing fits, each row takes one character, so the wrapping still moves on.
        QCOMPARE(displayedPrompt("abc", nothingFits), QString("a\nb\nc"));
    }

    void dialogNameFilters_pairsDescriptionWithPattern()
    {
        // The description keeps its trailing space, hence the two spaces before the parenthesis,
        // and pairs are joined with ";;".
        QCOMPARE(dialogNameFilters("*.txt |*.txt"), QString("*.txt  (*.txt)"));
        QCOMPARE(dialogNameFilters("Text|*.txt|All|*"), QString("Text (*.txt);;All (*)"));
    }
};

// No application object is made, so these helpers must work without one.
QTEST_APPLESS_MAIN(ToolkitTextsTest)
#include "tst_toolkit_texts.moc"
