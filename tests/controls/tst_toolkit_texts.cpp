/*
 * Checks the text helpers behind the clock and message boxes, calling each directly without a
 * window. The time format must not follow the default locale. A prompt's line endings are
 * normalised and its line count and line length are capped. A title is capped to one row. The
 * wrapping helper inserts invisible characters that steer Qt's line breaking. wrapPlaces runs
 * QTextBoundaryFinder over that output and marks each break it finds, so the expected strings show
 * the allowed breaks directly.
 */
#include "controls/clock.h"
#include "controls/message_box.h"

#include <QLocale>
#include <QTest>
#include <QTextBoundaryFinder>

class ToolkitTextsTest : public QObject {
    Q_OBJECT

private slots:
    void formatHourMinute_isTwelveHourEnglishInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("formatted");
        // Each of the four locales, whose own time formats differ, gets the same four times and
        // must give the same output.
        for (const char* locale : {"en_US", "de_DE", "zh_CN", "ar_EG"}) {
            QTest::addRow("%s afternoon", locale) << locale << QTime(15, 7) << "03:07 PM";
            // Five past midnight must read 12:05 AM, not 00:05, and noon reads 12:00 PM.
            QTest::addRow("%s after midnight", locale) << locale << QTime(0, 5) << "12:05 AM";
            QTest::addRow("%s noon", locale) << locale << QTime(12, 0) << "12:00 PM";
            // Seconds are dropped rather than rounded, so 09:59:59 stays 09:59.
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
        // The default is reset to the C locale so that later rows and tests do not inherit the
        // locale set here.
        QLocale::setDefault(QLocale::c());
    }

    void messageBoxTitle_isTheProgramNameWhenNoneIsGiven()
    {
        // An empty title falls back to a fixed program name; any other title is kept exactly.
        QCOMPARE(messageBoxTitle(""), QString("Zembrik"));
        QCOMPARE(messageBoxTitle("File List data transfer"), QString("File List data transfer"));
    }

    void displayedPrompt_showsTheLinesOfThePrompt_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("mostLines");
        QTest::addColumn<QString>("shown");
        // Each LF CR, CR LF or lone CR pair counts as one break, so "\n\r" here yields no blank
        // line between the two lines.
        QTest::newRow("LF CR") << "MajorVer=1\n\rMinorVer=0\n\r" << 20
                               << "MajorVer=1\nMinorVer=0\n";
        QTest::newRow("CR LF") << "a\r\nb" << 20 << "a\nb";
        QTest::newRow("lone CR") << "a\rb" << 20 << "a\nb";
        // "\n\r\n\r" is two breaks, which leaves one empty line that is kept.
        QTest::newRow("blank line kept") << "a\n\r\n\rb" << 20 << "a\n\nb";
        // A box taller than the screen would hide its buttons.
        QStringList many;
        for (int i = 0; i < 100; ++i)
            many.append(QString::number(i));
        // With 100 lines and a limit of 20, the first 20 lines are kept and a last line counts the
        // other 80.
        QTest::newRow("more lines than fit")
            << many.join("\n\r") << 20
            << QStringList(many.mid(0, 20)).join('\n') + "\n(80 more lines not shown)";
        QTest::newRow("fewer lines asked for")
            << many.join('\n') << 3 << "0\n1\n2\n(97 more lines not shown)";
        // Four lines with a limit of three drop one line, and the count line then uses the
        // singular "line".
        QTest::newRow("one line more than fit")
            << QStringList(many.mid(0, 4)).join('\n') << 3 << "0\n1\n2\n(1 more line not shown)";
        // The box wraps lines; a screen reader reads them unbroken.
        QTest::newRow("a long line is not broken")
            << QString(300, 'x') + ' ' + QString(100, 'y') << 20
            << QString(300, 'x') + ' ' + QString(100, 'y');
        // The lone surrogate unit is shown as U+FFFD.
        QTest::newRow("an undecodable byte shows as a replacement glyph")
            << QString("a") + QChar(0xDC80 + 0xFF) << 20 << QString("a") + QChar(0xFFFD);
    }

    void displayedPrompt_showsTheLinesOfThePrompt()
    {
        QFETCH(QString, prompt);
        QFETCH(int, mostLines);
        QFETCH(QString, shown);
        QCOMPARE(displayedPrompt(prompt, mostLines), shown);
    }

    // A failure message says what failed at its start and why at its end.
    void displayedPrompt_keepsTheStartAndEndOfAnOverlongLine()
    {
        const QString start = "The help text could not be read from \"";
        const QString end = "\": it is a named pipe, not a regular file";
        // No line limit is passed, so the default applies, and only the overlong first line is
        // shortened.
        const QString shown = displayedPrompt(start + QString(5000, 'd') + end + "\nSecond line");
        const QStringList lines = shown.split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(start));
        QVERIFY(lines[0].endsWith(end));
        // The shortened line is exactly mostPromptLineUnits long, and a single ellipsis stands
        // where the middle was cut, so both its opening and its closing text survive.
        QCOMPARE(lines[0].size(), mostPromptLineUnits);
        QCOMPARE(shown.count(QChar(0x2026)), 1);
        QCOMPARE(lines[1], QString("Second line"));
    }

    void displayedPrompt_neverHalvesACharacterOfTwoUnits()
    {
        const QString face = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
        // The first mostPromptLineUnits / 2 - 1 units are x, so the two units of the face straddle
        // the cut. The whole character must then be dropped rather than split, because a lone half
        // would show as U+FFFD.
        const QString line =
            displayedPrompt(QString(mostPromptLineUnits / 2 - 1, 'x') + face + QString(1000, 'y'));
        QVERIFY(!line.contains(QChar(0xFFFD)));
        QVERIFY(line.startsWith(QString(mostPromptLineUnits / 2 - 1, 'x') + QChar(0x2026)));
    }

    // Where the box may start a new row in the text it lays out: the places
    // its line breaking finds in wrappableText(), marked "|" in the text shown.
    static QString wrapPlaces(const QString& shown)
    {
        // The zero-width space and word joiner that wrappableText inserts are not copied, so the
        // marked text reads like the shown text.
        const QString wrappable = wrappableText(shown);
        QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, wrappable);
        QString marked;
        for (qsizetype at = 0; at < wrappable.size(); ++at) {
            lineBreaks.setPosition(at);
            // A boundary at position 0 is ignored. The endsWith check stops the boundaries around
            // skipped invisible characters from producing "||".
            if (at > 0 && lineBreaks.isAtBoundary() && !marked.endsWith('|'))
                marked += '|';
            if (wrappable[at] != QChar(0x200B) && wrappable[at] != QChar(0x2060))
                marked += wrappable[at];
        }
        return marked;
    }

    void wrappableText_wrapsWordsAfterTheirSlashesOnly_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("places");
        QTest::newRow("a path in quotes")
            << "Could not read \"/home/ann/2024/my-list.v2.txt\": denied"
            << "Could |not |read |\"/|home/|ann/|2024/|my-list.v2.txt\": |denied";
        QTest::newRow("a hyphenated word stays whole") << "a well-known name"
                                                       << "a |well-known |name";
        QTest::newRow("a name with hyphens, digits and dots in a path")
            << "/data-2024/v-1.2/notes_new-list"
            << "/|data-2024/|v-1.2/|notes_new-list";
        QTest::newRow("a dot folder") << "~/.config/x"
                                      << "~/|.config/|x";
        QTest::newRow("a folder's path that ends in a slash") << "in /tmp/ now"
                                                              << "in /|tmp/ |now";
        // Doubled slashes stay together, with the only break after the second slash.
        QTest::newRow("double slashes") << "a//b"
                                        << "a//|b";
        QTest::newRow("a name without a slash") << "x-y_(z).txt"
                                                << "x-y_(z).txt";
        // The newline is itself a break, and each line of the prompt is handled on its own.
        QTest::newRow("the prompt's own lines") << "/a\n/b"
                                                << "/|a\n|/|b";
        QTest::newRow("empty") << ""
                               << "";
    }

    void wrappableText_wrapsWordsAfterTheirSlashesOnly()
    {
        QFETCH(QString, shown);
        QFETCH(QString, places);
        QCOMPARE(wrapPlaces(shown), places);
    }

    void displayedTitle_isOneRowCutShortWithAnEllipsis()
    {
        // Exactly mostTitleUnits passes unchanged; one unit more is cut back to mostTitleUnits and
        // an ellipsis is appended.
        QCOMPARE(displayedTitle(QString(mostTitleUnits, 't')), QString(mostTitleUnits, 't'));
        QCOMPARE(displayedTitle(QString(mostTitleUnits + 1, 't')),
                 QString(mostTitleUnits, 't') + QChar(0x2026));
    }
};

QTEST_APPLESS_MAIN(ToolkitTextsTest)
#include "tst_toolkit_texts.moc"
