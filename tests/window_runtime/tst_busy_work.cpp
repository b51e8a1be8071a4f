#include "window_runtime/busy_work.h"
#include "window_runtime/off_thread.h"

#include <QApplication>
#include <QLineEdit>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

// Waiting for work on another thread while the window's thread goes on, and
// leaving such a wait.
class BusyWorkTest : public QObject {
    Q_OBJECT

private slots:
    void wait_worksOnAnotherThread_whileTheWindowThreadStaysAlive()
    {
        QThread* workThread = nullptr;
        int progressCalls = 0;
        bool timerRanMeanwhile = false;
        bool busyPointerShown = false;
        // The work ends once the window's thread has shown its progress three
        // times and run a timer; it gives up (and the test fails) after 20 s.
        QSemaphore seenEnough;
        QTimer::singleShot(0, [&] { timerRanMeanwhile = busy::active(); });
        const busy::Waited<bool> waited = busy::await<bool>(
            [&] {
                workThread = QThread::currentThread();
                return seenEnough.tryAcquire(1, 20000);
            },
            [&] {
                busyPointerShown = busyPointerShown || QApplication::overrideCursor();
                if (++progressCalls >= 3 && timerRanMeanwhile)
                    seenEnough.release();
            });
        QVERIFY(waited.answered());
        QVERIFY2(*waited.result, "progress is shown about every 0.05 s while the work lasts");
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY(timerRanMeanwhile);
        QVERIFY(busyPointerShown);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!busy::active());
    }

    void whenIdle_runsAtOnce_orAfterTheWork_inOrder()
    {
        QStringList done;
        busy::whenIdle([&] { done.append("now"); });
        QCOMPARE(done, QStringList{"now"});
        // The work ends only once the timer has queued its actions during it.
        QSemaphore queued;
        QTimer::singleShot(0, [&] {
            busy::whenIdle([&] { done.append("first"); });
            busy::whenIdle([&] {
                done.append("second");
                busy::wait([] {});
            });
            busy::whenIdle([&] { done.append("third"); });
            done.append("queued");
            queued.release();
        });
        bool queuedDuringTheWork = false;
        busy::wait([&] { queuedDuringTheWork = queued.tryAcquire(1, 20000); });
        QVERIFY(queuedDuringTheWork);
        done.append("work done");
        QTRY_COMPARE(done, (QStringList{"now", "queued", "work done", "first", "second", "third"}));
    }

    void escape_leavesTheWait_andWhatTheWorkReturnsLaterIsDropped()
    {
        QLineEdit field;
        field.show();
        auto release = std::make_shared<std::atomic<bool>>(false);
        QTimer::singleShot(50, [&] { QTest::keyClick(&field, Qt::Key_Escape); });
        const busy::Waited<int> waited = busy::await<int>([release] {
            while (!release->load())
                QThread::msleep(5);
            return 1;
        });
        QCOMPARE(waited.ending, busy::Ending::Escape);
        QVERIFY(!waited.result);
        QCOMPARE(offThread::unfinished(), 1); // the work goes on, unobserved
        release->store(true);
        QTRY_COMPARE(offThread::unfinished(), 0);
    }

    void inputDuringAWait_isHandledAfterIt_inOrder_withActionsQueuedAmongIt()
    {
        QLineEdit field;
        field.show();
        QApplication::setActiveWindow(&field);
        field.setFocus();
        QStringList order;
        connect(&field, &QLineEdit::textEdited, [&](const QString& text) { order.append(text); });
        // The work ends only once the keys have been typed during it.
        QSemaphore typed;
        QTimer::singleShot(0, [&] {
            QTest::keyClick(&field, Qt::Key_A);
            busy::whenIdle([&] { order.append("action"); });
            QTest::keyClick(&field, Qt::Key_B);
            typed.release();
        });
        bool typedDuringTheWork = false;
        busy::wait([&] { typedDuringTheWork = typed.tryAcquire(1, 20000); });
        QVERIFY(typedDuringTheWork);
        QVERIFY2(field.text().isEmpty(), "typing waits for the work");
        QTRY_COMPARE(order, (QStringList{"a", "action", "ab"}));
    }
};

QTEST_MAIN(BusyWorkTest)
#include "tst_busy_work.moc"
