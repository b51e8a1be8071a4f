#include "files/line_list.h"
#include "list_boxes/line_widths.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>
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
// worker measures them.
int widestOnWorker(const QFont& font, const LineList& names)
{
    int widest = -1;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { widest = LineWidths(font).widest(names); }));
    worker->start();
    worker->wait();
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

    void forkWhileMeasuring_childrenMeasureWithoutWaitingForEver()
    {
        const QFont font = fontForWorker(QApplication::font());
        const LineList names = namesBeyondAscii();
        const int expected = widestOnWorker(font, names);
        // Workers of this process measure without pause while children are
        // forked: a child forked while one of them was inside the font
        // library must still find the library free.
        std::atomic<bool> stop = false;
        std::atomic<int> wrong = 0;
        std::unique_ptr<QThread> measurer(QThread::create([&] {
            while (!stop)
                wrong += widestOnWorker(font, names) != expected ? 1 : 0;
        }));
        measurer->start();
        constexpr int children = 12;
        for (int child = 0; child < children; ++child)
            QCOMPARE(runInChild([&] { return measureInChild(font, names, expected); }), 0);
        stop = true;
        measurer->wait();
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_MAIN(LineWidthsTest)
#include "tst_line_widths.moc"
