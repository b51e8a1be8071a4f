/*
 * Checks ListBox: reading entries by index, batch insertion, putting a given entry first in view,
 * row widths measured by the font, painting of rows and scroll bars, and how entries that would
 * not show well are displayed. HeldHelperThreads occupies Qt's global thread pool so a test can
 * tell whether painting waited for it; fillForBothScrollBars and painted set up and render scroll
 * bars for that test. Several tests paint once the box's own way, then again with Qt's plain
 * delegate or the application style, and require the same pixels. Data functions feed rows of
 * texts, layouts and scales into shared test bodies.
 */
#include "controls/fonts.h"
#include "list_boxes/line_widths.h"
#include "list_boxes/list_box.h"
#include "list_boxes/shown_part.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QThreadPool>
#include <QtMath>

namespace {

// Holds Qt's helper threads (its global pool, cut to one thread) until
// letGo(): a fill Qt hands to them meanwhile waits behind the holder, which
// gives up after a while. letGo() says whether the holder was let go in time,
// that is, whether nothing waited for it.
class HeldHelperThreads {
public:
    // The pool is cut to one thread and a task occupies it, so anything else given to the pool
    // must wait behind it.
    HeldHelperThreads()
    {
        pool.setMaxThreadCount(1);
        pool.start([this] {
            holding.release();
            // The task holds the thread until letGo() releases letGoNow, or gives up after 10
            // seconds; inTime records which came first.
            inTime = letGoNow.tryAcquire(1, 10'000);
        });
        // Waiting here ensures the task is already running, and so holds the only thread, before
        // the constructor returns.
        holding.acquire();
    }
    // Restores the thread count read before the constructor cut it to one.
    ~HeldHelperThreads() { pool.setMaxThreadCount(maxThreads); }

    bool letGo()
    {
        letGoNow.release();
        // Waits for the holding task, and anything queued behind it, to finish before reading
        // inTime.
        pool.waitForDone();
        return inTime;
    }

private:
    // Declared before the semaphores, so maxThreads below is read from the pool before the
    // constructor changes it.
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int maxThreads = pool.maxThreadCount();
    QSemaphore holding;
    QSemaphore letGoNow;
    std::atomic<bool> inTime = false;
};

// A list box with both of its scroll bars, the vertical one tall.
void fillForBothScrollBars(ListBox& box)
{
    // 2000 rows are far more than 700 pixels hold, and every seventh is 200 characters long, so
    // both bars are needed.
    box.resize(300, 700);
    QStringList entries;
    for (int i = 0; i < 2000; ++i)
        entries.append(QString(i % 7 == 0 ? 200 : 20, QChar('a' + i % 26)));
    box.addItems(LineList::fromStrings(entries));
    box.show();
}

// The bar as it paints itself, on a screen scaled by scale; with a hole, the
// clip is not one rectangle, as when part of a window is repainted.
QImage painted(QScrollBar& bar, int scale, bool holed)
{
    // The image has scale device pixels per logical pixel, so render() draws at logical
    // coordinates as on a scaled screen.
    QImage image(bar.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QRegion region(bar.rect());
    if (holed)
        region -= QRegion(bar.width() / 2, bar.height() / 2, 1, 1);
    bar.render(&image, {}, region, QWidget::DrawChildren);
    return image;
}

} // namespace

class ListBoxTest : public QObject {
    Q_OBJECT

private slots:
    void list_outsideTheEntries_readsEmpty()
    {
        ListBox box;
        box.addItem("first");
        box.addItem("second");
        // An index past the last entry, or below zero, reads as an empty string rather than
        // failing; so does any index once cleared.
        QCOMPARE(box.list(0), QString("first"));
        QCOMPARE(box.list(1), QString("second"));
        QCOMPARE(box.list(2), QString());
        QCOMPARE(box.list(-1), QString());
        QCOMPARE(box.listCount(), 2);
        box.clear();
        QCOMPARE(box.listCount(), 0);
        QCOMPARE(box.list(0), QString());
    }

    void addItems_appendsABatchInOneInsertion_keepingOrderAndDuplicates()
    {
        ListBox box;
        box.addItem("z");
        QSignalSpy inserted(box.model(), &QAbstractItemModel::rowsInserted);
        // The batch goes in after the existing "z" in its own order, duplicates kept.
        box.addItems(LineList::fromStrings({"b", "a", "b"}));
        // Three entries, one rowsInserted signal.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(box.entries().toStrings(), (QStringList{"z", "b", "a", "b"}));
    }

    void setTopIndex_lastEntry_isTheFirstVisibleLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("more entries than fit") << 100;
        // With 3 entries all would fit, yet the last must still be able to become the top row.
        QTest::newRow("all entries fit") << 3;
    }

    void setTopIndex_lastEntry_isTheFirstVisibleLine()
    {
        QFETCH(int, count);
        // ToLastEntry lets the scroll range go far enough for the last entry to be the top row.
        ListBox box(ListBox::ScrollRange::ToLastEntry);
        box.resize(200, 150);
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries.append(QString("entry %1").arg(i));
        box.addItems(LineList::fromStrings(entries));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setTopIndex(count - 1);
        QCOMPARE(box.topIndex(), count - 1);
        QCOMPARE(box.indexAt(QPoint(2, 2)).row(), count - 1);
        box.setTopIndex(1);
        QCOMPARE(box.indexAt(QPoint(2, 2)).row(), 1);
        // An index past the end is ignored and the top row stays at 1.
        box.setTopIndex(count); // past the end: stays
        QCOMPARE(box.indexAt(QPoint(2, 2)).row(), 1);
    }

    void transfers_leaveTheirLastEntryFirstInView_withOrWithoutASidewaysBar_data()
    {
        QTest::addColumn<int>("nameLength");
        QTest::newRow("short names, no sideways bar") << 8;
        QTest::newRow("long names, a sideways bar") << 300;
    }

    // As a transfer appends to the All Files List: a batch, then its last
    // entry first in view; the sideways bar that long names bring, shown
    // afterwards, makes the view lower but moves no row.
    void transfers_leaveTheirLastEntryFirstInView_withOrWithoutASidewaysBar()
    {
        QFETCH(int, nameLength);
        ListBox box(ListBox::ScrollRange::ToLastEntry);
        box.resize(200, 150);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Two batches of 40, each followed by a scroll that puts its last entry at the top.
        for (int batch = 0; batch < 2; ++batch) {
            QStringList entries;
            for (int i = 0; i < 40; ++i)
                entries.append(QString(nameLength, QChar('a' + batch)) + QString::number(i));
            box.addItems(LineList::fromStrings(entries));
            box.setTopIndex(box.listCount() - 1);
            // 300-character names bring the horizontal bar; 8-character ones do not.
            QTRY_COMPARE(box.horizontalScrollBar()->isVisible(), nameLength > 100);
            // Lets the layout change that follows the bar's appearance run before the top row is
            // checked.
            QApplication::processEvents();
            QCOMPARE(box.topIndex(), box.listCount() - 1);
            QCOMPARE(box.indexAt(QPoint(2, 2)).row(), box.listCount() - 1);
        }
    }

    void longEntries_scrollSidewaysToTheirEnd_andAreTheirOwnTooltips_data()
    {
        QTest::addColumn<bool>("first");
        // Rows of one size are measured on one row; the widest may be any of them.
        QTest::newRow("widest entry first") << true;
        QTest::newRow("widest entry last") << false;
    }

    void longEntries_scrollSidewaysToTheirEnd_andAreTheirOwnTooltips()
    {
        QFETCH(bool, first);
        ListBox box;
        box.resize(200, 150);
        const QString wide = "start " + QString(200, 'W') + " end";
        QStringList entries(50, "short");
        // The wide entry is placed first or last among 50 short ones.
        entries.insert(first ? 0 : entries.size(), wide);
        box.addItems(LineList::fromStrings(entries));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const int row = first ? 0 : 50;
        const int textWidth = box.fontMetrics().horizontalAdvance(wide);
        QVERIFY(box.horizontalScrollBar()->maximum() > 0);
        // The row is at least as wide as its text, so the whole entry can be scrolled into view.
        QVERIFY(box.visualRect(box.model()->index(row, 0)).width() >= textWidth);
        QCOMPARE(box.model()->index(row, 0).data(Qt::ToolTipRole).toString(), wide);
        box.clear();
        box.addItem("short");
        QApplication::processEvents();
        // After clear() and one short entry the sideways range shrinks back to 0.
        QCOMPARE(box.horizontalScrollBar()->maximum(), 0);
    }

    // Rows are placed by their number alone: far down a long list, the view,
    // the mouse and the keys find the same rows.
    void rows_farDownALongList_areWhereTheirNumberPutsThem()
    {
        // 200000 rows reach row offsets far larger than any window.
        constexpr int count = 200000;
        ListBox box(ListBox::ScrollRange::ToLastEntry);
        box.resize(200, 150);
        LineList entries;
        for (int i = 0; i < count; ++i)
            entries.append(QByteArrayView(QByteArray("entry ") + QByteArray::number(i)));
        box.addItems(entries);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setTopIndex(150000);
        const QModelIndex first = box.indexAt(QPoint(2, 2));
        QCOMPARE(first.data().toString(), QString("entry 150000"));
        const QRect firstRect = box.visualRect(first);
        QCOMPARE(firstRect.top(), 0);
        const QModelIndex third = box.model()->index(150002, 0);
        // With rows of one height, the third row in view starts two row heights below the first.
        QCOMPARE(box.visualRect(third).top(), 2 * firstRect.height());
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualRect(third).center());
        QCOMPARE(box.currentIndex().row(), 150002);
        QVERIFY(box.selectionModel()->isSelected(third));
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(box.currentIndex().row(), 150003);
        QTest::keyClick(&box, Qt::Key_End);
        QCOMPARE(box.currentIndex().row(), count - 1);
        QVERIFY(box.viewport()->rect().contains(box.visualRect(box.currentIndex())));
        QTest::keyClick(&box, Qt::Key_PageUp);
        // PageUp moves up by as many rows as fit whole in the viewport, the viewport height
        // divided by the row height.
        QCOMPARE(box.currentIndex().row(),
                 count - 1 - box.viewport()->height() / firstRect.height());
        QTest::keyClick(&box, Qt::Key_Home);
        QCOMPARE(box.topIndex(), 0);
        QCOMPARE(box.indexAt(QPoint(2, 2)).row(), 0);
    }

    // No row ends past its column: the list is as wide as the widest entry
    // laid out by the font, whatever its characters.
    void rows_areAsWideAsTheirWidestEntry_data()
    {
        QTest::addColumn<QStringList>("entries");
        // Few rows are all measured, so the width must match the widest entry exactly; the
        // 3000-row case only has to be wide enough.
        QTest::addColumn<bool>("exactly"); // few rows: each is laid out by the font
        const QString narrow = QString("1.").repeated(39) + '1';
        QTest::newRow("digits and full stops") << QStringList{"a", narrow, "b"} << true;
        QTest::newRow("letters that kern")
            << QStringList{"AVAVAVAVAVAV To Ty", "AAAAAAAAA"} << true;
        const QStringList beyondAscii{
            QString::fromUtf8("M\xc3\xbcller Caf\xc3\xa9 na\xc3\xafve"),
            QString::fromUtf8("\xe6\x9d\xb1\xe4\xba\xac\xe3\x82\xbf\xe3\x83\xaf\xe3\x83\xbc"),
            QString::fromUtf8("\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9"),
            QString::fromUtf8("e\xcc\x81"
                              "e\xcc\x81"
                              "e\xcc\x81 combining"),
            QString::fromUtf8("\xf0\x9f\x8e\xb5 music"),
            QString("caf") + QChar(0xDCE9) + "\n\r.txt"};
        QTest::newRow("beyond ASCII") << beyondAscii << true;
        QStringList many;
        for (int i = 0; i < 3000; ++i)
            many.append(beyondAscii[i % beyondAscii.size()].repeated(1 + i % 7) +
                        QString::number(i) + (i % 5 == 0 ? "WWW" : "..."));
        QTest::newRow("thousands, mixed") << many << false;
    }

    void rows_areAsWideAsTheirWidestEntry()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, exactly);
        ListBox box;
        box.setFont(designFont());
        box.resize(60, 150); // narrower than every widest entry
        box.addItems(LineList::fromStrings(entries));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QFontMetricsF metrics(box.font());
        const int margins = rowTextMargins(&box);
        qreal widest = 0;
        for (int row = 0; row < entries.size(); ++row) {
            const QModelIndex index = box.model()->index(row, 0);
            const qreal text = metrics.horizontalAdvance(index.data().toString());
            widest = std::max(widest, text);
            QVERIFY2(text + margins <= box.visualRect(index).width(),
                     qPrintable(entries[row] + " is cut off"));
        }
        // The full row width is the sideways scroll range plus the visible width.
        const int rowWidth = box.horizontalScrollBar()->maximum() + box.viewport()->width();
        QVERIFY(rowWidth >= widest + margins);
        if (exactly)
            QCOMPARE(rowWidth, qCeil(widest) + margins);
    }

    void keyboard_startsAtTheFirstEntryInView()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* box = new ListBox(ListBox::ScrollRange::ToLastEntry, &window);
        box->setGeometry(0, 30, 200, 150);
        QStringList entries;
        for (int i = 0; i < 100; ++i)
            entries.append(QString("entry %1").arg(i));
        box->addItems(LineList::fromStrings(entries));
        window.show();
        before->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The last entry is made the top row before the box gets the focus.
        box->setTopIndex(99);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        // Tab makes the top entry in view the current one, not entry 0, and the view does not
        // move.
        QCOMPARE(box->currentIndex().row(), 99);
        QCOMPARE(box->topIndex(), 99);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentIndex().row(), 98);
    }

    void scrollBars_paintWithoutWaitingForQtsHelperThreads_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("holed");
        QTest::newRow("vertical, whole") << Qt::Vertical << 1 << false;
        QTest::newRow("vertical, holed") << Qt::Vertical << 1 << true;
        QTest::newRow("vertical, scaled by 2") << Qt::Vertical << 2 << true;
        QTest::newRow("horizontal, whole") << Qt::Horizontal << 1 << false;
        QTest::newRow("horizontal, holed") << Qt::Horizontal << 1 << true;
        QTest::newRow("horizontal, scaled by 2") << Qt::Horizontal << 2 << true;
    }

    // While a job's threads hold every core, Qt's helper threads wait for
    // one: a scroll bar that waited for them kept the window's thread that
    // long. Painted, it looks as the application's style paints it.
    void scrollBars_paintWithoutWaitingForQtsHelperThreads()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, scale);
        QFETCH(bool, holed);
        ListBox box;
        fillForBothScrollBars(box);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QScrollBar& bar =
            *(orientation == Qt::Vertical ? box.verticalScrollBar() : box.horizontalScrollBar());
        QVERIFY(bar.isVisible());
        QImage inStrips;
        {
            // The pool is occupied only while the bar paints; if painting queued work behind the
            // holder, letGo() reports false.
            HeldHelperThreads held;
            inStrips = painted(bar, scale, holed);
            QVERIFY2(held.letGo(), "the scroll bar waited for Qt's helper threads");
        }
        // With the application style set directly on the bar, its painting must match the image
        // painted first.
        bar.setStyle(QApplication::style());
        QCOMPARE(inStrips, painted(bar, scale, holed));
    }

    void longRows_drawOnlyWhatShows_lookingAsTheirWholeText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scrolledBy");
        QTest::addColumn<Qt::LayoutDirection>("layout");
        QTest::addColumn<bool>("cut");
        // Builds a name of at least 255 characters by repeating a piece.
        const auto longName = [](const QString& piece) {
            QString name;
            while (name.size() < 255)
                name += piece;
            return name;
        };
        const QString latin = longName("AVA Wave ffi fl To. ");
        QTest::newRow("Latin, kerned and joined") << latin << 0 << Qt::LeftToRight << true;
        QTest::newRow("Latin, scrolled sideways") << latin << 400 << Qt::LeftToRight << true;
        QTest::newRow("combining marks")
            << longName(QString::fromUtf8("e\u0301a\u0308 ")) << 0 << Qt::LeftToRight << true;
        QTest::newRow("emoji sequences")
            << longName(QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467 ")) << 0
            << Qt::LeftToRight << true;
        QTest::newRow("CJK") << longName(QString::fromUtf8("\u6587\u4EF6\u540D ")) << 0
                             << Qt::LeftToRight << true;
        QTest::newRow("right to left")
            << longName(QString::fromUtf8("abc \u05D0\u05D1 12 ")) << 0 << Qt::LeftToRight << false;
        QTest::newRow("short") << QString("short name") << 0 << Qt::LeftToRight << false;
        QTest::newRow("Latin, window laid out right to left")
            << latin << 0 << Qt::RightToLeft << true;
    }

    // Qt lays out a row's whole text to draw any of it: long rows are drawn
    // only as far as they can show, and look just as they would whole.
    void longRows_drawOnlyWhatShows_lookingAsTheirWholeText()
    {
        QFETCH(QString, name);
        QFETCH(int, scrolledBy);
        QFETCH(Qt::LayoutDirection, layout);
        QFETCH(bool, cut);
        ListBox box;
        box.setLayoutDirection(layout);
        box.resize(260, 200);
        QStringList entries;
        for (int i = 0; i < 12; ++i)
            entries.append(QString::number(i) + name);
        box.addItems(LineList::fromStrings(entries));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.horizontalScrollBar()->setValue(scrolledBy);
        const QFontMetrics metrics(box.font());
        // The part that can show runs from the row's start to the viewport's right edge, scrolled
        // sideways by scrolledBy.
        const int shownWidth = box.viewport()->width() + scrolledBy;
        // beginningAtLeast returns a shorter string exactly in the rows where the text is expected
        // to be cut.
        QCOMPARE(beginningAtLeast(entries[0], metrics, shownWidth).size() < entries[0].size(), cut);
        const QImage shown = box.viewport()->grab().toImage();
        // Qt's plain delegate lays out each whole row; the viewport must look the same as when the
        // box drew only what shows.
        box.setItemDelegate(new QStyledItemDelegate(&box));
        QCOMPARE(shown, box.viewport()->grab().toImage());
    }

    void display_showsWhatWouldNotShow_butKeepsTheEntry_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("undecodable byte")
            << QString("caf") + QChar(0xDCE9) << QString("caf") + QChar(0xFFFD);
        // A line break would cut the row off; a CR would vanish.
        QTest::newRow("line feed")
            << "new\nline.txt" << QString("new") + QChar(0x2424) + "line.txt";
        QTest::newRow("carriage return")
            << "cr\rname.txt" << QString("cr") + QChar(0x240D) + "name.txt";
    }

    // A line of megabytes would be laid out whole each time its row is painted.
    void display_ofAnOverlongEntry_endsWithAnEllipsis_butTheEntryIsWhole()
    {
        const QString tail = QString::fromUtf8("\xc3\xa9") + QString(100000, 'z');
        // The 'a's fill all but one of the characters that are displayed, and the tail starts with
        // a character beyond ASCII, where the cut falls.
        const QString entry = QString(longestShownEntry - 1, 'a') + tail;
        ListBox box;
        box.addItem(entry);
        QCOMPARE(box.list(0), entry);
        const QString shown = box.model()->index(0, 0).data().toString();
        // The displayed text stops after the 'a's and ends in an ellipsis, while list(0) above
        // still returns the whole entry.
        QCOMPARE(shown, QString(longestShownEntry - 1, 'a') + QChar(0x2026));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The cut row is still wider than the box, so the sideways bar remains.
        QVERIFY(box.horizontalScrollBar()->maximum() > 0);
    }

    // Where the fonts lack the symbols for LF and CR, a box drawn for each would
    // make the two look alike.
    void lineBreakSymbols_areOnesTheFontsDraw()
    {
        const QFont font = designFont();
        QVERIFY(drawsCharacter(font, 'a'));
        // drawsCharacter tells apart a character the font draws from one it does not.
        QVERIFY(!drawsCharacter(font, QChar(0xFFFE)));
        // Choosing from the design font and the fixed-pitch font gives two different symbols, each
        // drawn by one of them.
        const LineBreakSymbols chosen = drawableLineBreakSymbols({font, fixedPitchFont()});
        QVERIFY(chosen.lineFeed != chosen.carriageReturn);
        QVERIFY(drawsCharacter(font, chosen.lineFeed));
        QVERIFY(drawsCharacter(fixedPitchFont(), chosen.carriageReturn));

        setLineBreakSymbols(chosen);
        ListBox box;
        box.addItem("new\nline");
        const QString shown = box.model()->index(0, 0).data().toString();
        // The symbols are reset before the comparison, so a failure there does not leave them set
        // for later tests.
        setLineBreakSymbols({});
        QCOMPARE(shown, QString("new") + chosen.lineFeed + "line");
    }

    void display_showsWhatWouldNotShow_butKeepsTheEntry()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        ListBox box;
        box.addItem(raw);
        // list() returns the raw text; only what is displayed, and the tooltip, swap the character
        // for one that shows.
        QCOMPARE(box.list(0), raw);
        QCOMPARE(box.model()->index(0, 0).data().toString(), shown);
        QCOMPARE(box.model()->index(0, 0).data(Qt::ToolTipRole).toString(), shown);
    }
};

QTEST_MAIN(ListBoxTest)
#include "tst_list_box.moc"
