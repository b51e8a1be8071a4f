/*
 * Tests the busy helpers. busy::run runs work on another thread while this thread keeps handling
 * events, calls the progress callback repeatedly and shows an override cursor until the work ends.
 * busy::whenIdle runs a callback at once when no work is running; during work it queues callbacks,
 * which run in order only after the work is over.
 */
#include "platform/busy_work.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

// Long work on a worker thread while the window's thread goes on handling events.
class BusyWorkTest : public QObject {
    Q_OBJECT

private slots:
    void run_worksOnAnotherThread_whileTheWindowThreadStaysAlive()
    {
        QThread* workThread = nullptr;
        int progressCalls = 0;
        bool timerRanMeanwhile = false;
        bool busyPointerShown = false;
        // A zero timer can only fire inside the event loop that run keeps going, so it records
        // whether events were handled while the work was still active.
        QTimer::singleShot(0, [&] { timerRanMeanwhile = busy::active(); });
        busy::run(
            [&] {
                workThread = QThread::currentThread();
                // 300 ms leaves room for at least three progress calls at about 0.1 s each.
                QThread::msleep(300);
            },
            [&] {
                ++progressCalls;
                busyPointerShown = busyPointerShown || QApplication::overrideCursor();
            });
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY(timerRanMeanwhile);
        QVERIFY2(progressCalls >= 3, "progress is shown about every 0.1 s");
        QVERIFY(busyPointerShown);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!busy::active());
    }

    void whenIdle_runsAtOnce_orAfterTheWork_inOrder()
    {
        QStringList done;
        busy::whenIdle([&] { done.append("now"); });
        QCOMPARE(done, QStringList{"now"});
        QTimer::singleShot(0, [&] {
            busy::whenIdle([&] { done.append("first"); });
            busy::whenIdle([&] {
                done.append("second");
                // A queued callback that starts new work must not let "third" run before it.
                busy::run([&] { QThread::msleep(20); });
            });
            busy::whenIdle([&] { done.append("third"); });
            done.append("queued");
        });
        busy::run([] { QThread::msleep(50); });
        done.append("work done");
        // QTRY is needed because the queued callbacks run only after run has returned and "work
        // done" has been added.
        QTRY_COMPARE(done, (QStringList{"now", "queued", "work done", "first", "second", "third"}));
    }
};

QTEST_MAIN(BusyWorkTest)
#include "tst_busy_work.moc"
