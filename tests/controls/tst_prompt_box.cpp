#include "controls/accessibility.h"
#include "controls/message_box.h"
#include "controls/prompt_box.h"

#include <QAccessible>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

namespace {

constexpr QChar zeroWidthSpace(0x200B);
constexpr QChar wordJoiner(0x2060);

// The rows a label of this font and width lays text out in, as a word-wrapped
// QLabel does (QTextOption::WordWrap), and whether each fits the width.
struct Rows {
    QStringList texts;
    bool allFit = true;
};

Rows rowsOf(const QString& text, const QFont& font, int width)
{
    Rows rows;
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            rows.texts.append(paragraph.mid(line.textStart(), line.textLength()));
            rows.allFit = rows.allFit && line.naturalTextWidth() <= width;
        }
        layout.endLayout();
    }
    return rows;
}

// A path as deep as a message may name: 12 folders of 25 units each, with
// hyphens and a dot folder, where Unicode line breaking would break inside a
// name or not after a "/".
QString deepPath()
{
    QString path = "/home/.cache";
    for (int i = 0; i < 12; ++i)
        path += QString("/%1-folder-").arg(i, 2, 10, QChar('0')) + QString(14, 'n');
    return path + "/DirectoryListHelp.txt";
}

QLabel* textLabel(PromptBox& box)
{
    return box.findChild<QLabel*>("qt_msgbox_label");
}

} // namespace

// The real message box, shown without waiting on it.
class PromptBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibility(); }

    // A long path wraps after its separators, never inside a name; the words
    // around it wrap at spaces.
    void longPath_wrapsAfterItsSeparatorsOnly()
    {
        const QString prompt =
            "The help text could not be saved to \"" + deepPath() + "\": Permission denied";
        PromptBox box;
        box.setPrompt(prompt);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* label = textLabel(box);
        const int width = label->contentsRect().width();
        const Rows rows = rowsOf(label->text(), label->font(), width);
        QVERIFY2(rows.texts.size() > 2, qPrintable(rows.texts.join(" | ")));
        QVERIFY(rows.allFit);
        QCOMPARE(rows.texts.join(""), label->text());
        for (qsizetype i = 0; i + 1 < rows.texts.size(); ++i) {
            const QString& row = rows.texts[i];
            QVERIFY2(row.endsWith(' ') || row.endsWith('/') ||
                         row.endsWith(QString('/') + zeroWidthSpace),
                     qPrintable(row));
        }
        QVERIFY(box.frameGeometry().width() <= box.screen()->availableGeometry().width());
    }

    // A name wider than the box by itself breaks at the box's edge, between
    // two of its characters, where it was cut off; all of it is shown.
    void nameWiderThanTheBox_breaksInsideIt()
    {
        const QString name = QString::fromUtf8("ne\u0301").repeated(120);
        const QString prompt =
            "The help text could not be saved to \"/tmp/" + name + "\": Permission denied";
        PromptBox box;
        box.setPrompt(prompt);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* label = textLabel(box);
        const Rows rows = rowsOf(label->text(), label->font(), label->contentsRect().width());
        QVERIFY2(rows.allFit, qPrintable(rows.texts.join(" | ")));
        QCOMPARE(rows.texts.join(""), label->text());
        QCOMPARE(QString(label->text()).remove(zeroWidthSpace).remove(wordJoiner), prompt);
        const auto insideTheName = [&](const QString& row) {
            return !row.isEmpty() && QString(row).remove(zeroWidthSpace).remove('n').remove('e') ==
                                         QString(row.count(QChar(0x301)), QChar(0x301));
        };
        QVERIFY2(std::count_if(rows.texts.begin(), rows.texts.end(), insideTheName) >= 1,
                 qPrintable(rows.texts.join(" | ")));
        for (const QString& row : rows.texts)
            QVERIFY(!QString(row).remove(zeroWidthSpace).startsWith(QChar(0x301)));
        QVERIFY(box.frameGeometry().width() <= box.screen()->availableGeometry().width());
    }

    // The marks take no room: a path reads on the screen as it is.
    void marks_areInvisible()
    {
        PromptBox box;
        const QFontMetricsF metrics(textLabel(box)->font());
        const QString path = deepPath();
        const QString wrappable = wrappableText(path);
        QVERIFY(wrappable.contains(zeroWidthSpace) && wrappable.contains(wordJoiner));
        QCOMPARE(metrics.horizontalAdvance(wrappable), metrics.horizontalAdvance(path));
    }

    // 20 lines that each wrap over several rows would make the box taller
    // than the screen and hide its buttons.
    void tallPrompt_showsFewerLines_andFitsOnTheScreen()
    {
        const QString line = QStringList(28, "word").join(' ') + ' ' + deepPath();
        QVERIFY(line.size() <= mostPromptLineUnits);
        PromptBox box;
        box.setPrompt(QStringList(mostPromptLinesShown, line).join('\n'));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.frameGeometry().height() <= box.screen()->availableGeometry().height());
        QVERIFY(box.spokenText().endsWith(" more lines not shown)"));
        QVERIFY(box.spokenText().count('\n') < mostPromptLinesShown);
        QVERIFY(box.spokenText().startsWith(line + '\n'));
    }

    // A screen reader reads the prompt's own lines, unbroken and unmarked.
    void screenReader_readsThePromptAsShown()
    {
        const QString prompt = "First \"" + deepPath() + "\"\nsecond line";
        PromptBox box;
        box.setWindowTitle("Title");
        box.setPrompt(prompt);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&box);
        QCOMPARE(spoken->role(), QAccessible::AlertMessage);
        QCOMPARE(spoken->text(QAccessible::Name), QString("Title"));
        QCOMPARE(spoken->text(QAccessible::Value), prompt);
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(textLabel(box));
        QCOMPARE(text->text(QAccessible::Name), prompt);
        QCOMPARE(textLabel(box)->text(), wrappableText(prompt));
        QVERIFY(textLabel(box)->text() != prompt);
    }
};

QTEST_MAIN(PromptBoxTest)
#include "tst_prompt_box.moc"
