#include "window_runtime/busy_work.h"
#include "window_runtime/off_thread.h"

#include <QApplication>
#include <QLineEdit>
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
        QTimer::singleShot(0, [&] { timerRanMeanwhile = busy::active(); });
        const busy::Waited<int> waited = busy::await<int>(
            [&] {
                workThread = QThread::currentThread();
                QThread::msleep(300);
                return 42;
            },
            [&] {
                ++progressCalls;
                busyPointerShown = busyPointerShown || QApplication::overrideCursor();
            });
        QVERIFY(waited.answered());
        QCOMPARE(*waited.result, 42);
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY(timerRanMeanwhile);
        QVERIFY2(progressCalls >= 3, "progress is shown about every 0.05 s");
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
                busy::wait([] { QThread::msleep(20); });
            });
            busy::whenIdle([&] { done.append("third"); });
            done.append("queued");
        });
        busy::wait([] { QThread::msleep(50); });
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
        QTimer::singleShot(20, [&] {
            QTest::keyClick(&field, Qt::Key_A);
            busy::whenIdle([&] { order.append("action"); });
            QTest::keyClick(&field, Qt::Key_B);
        });
        busy::wait([] { QThread::msleep(200); });
        QVERIFY2(field.text().isEmpty(), "typing waits for the work");
        QTRY_COMPARE(order, (QStringList{"a", "action", "ab"}));
    }
};

QTEST_MAIN(BusyWorkTest)
#include "tst_busy_work.moc"
