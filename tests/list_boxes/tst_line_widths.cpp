#include "files/line_list.h"
#include "list_boxes/line_widths.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QTest>

#include <thread>
#include <unistd.h>

namespace {

// Names beyond ASCII, so that measuring them loads fallback fonts, and an
// undecodable byte.
LineList namesBeyondAscii()
{
    LineList names = LineList::fromStrings({"Ελληνικά και кириллица", "日本語のファイル名.txt",
                                            "한국어 이름", "e\u0301\u0301 combining", "plain.txt"});
    names.append(QByteArrayView("bad\xff\xfe byte"));
    return names;
}

// The widest of names in font, measured on a thread of its own, as a click's
// worker measures them: a plain thread, as the program's jobs are, with no
// event dispatcher (a QThread's, made in a forked child, may wait for ever on
// a lock of glib's that one of the parent's event loops held at the fork).
int widestOnWorker(const QFont& font, const LineList& names)
{
    int widest = -1;
    std::thread worker([&] { widest = LineWidths(font).widest(names); });
    worker.join();
    return widest;
}

// Run in a forked child: measures on a worker and on the child's own first
// thread, and says whether both give expected. A child that waits for ever is
// ended by the alarm, which the parent sees as the signal that ended it.
int measureInChild(const QFont& font, const LineList& names, int expected)
{
    constexpr unsigned secondsBeforeHung = 30;
    ::alarm(secondsBeforeHung);
    const bool onWorker = widestOnWorker(font, names) == expected;
    const bool onFirstThread = LineWidths(font).widest(names) == expected;
    return onWorker && onFirstThread ? 0 : 1;
}

} // namespace

class LineWidthsTest : public QObject {
    Q_OBJECT

private slots:
    void forkedChild_measuresWithoutTheParentsMeasuringThread()
    {
        const QFont font = fontForWorker(QApplication::font());
        const LineList names = namesBeyondAscii();
        // A worker's measure starts this process's measuring thread.
        const int expected = widestOnWorker(font, names);
        QVERIFY(expected > 0);
        QCOMPARE(runInChild([&] { return measureInChild(font, names, expected); }), 0);
        QCOMPARE(widestOnWorker(font, names), expected);
    }
};

QTEST_MAIN(LineWidthsTest)
#include "tst_line_widths.moc"
