#include "tests/support/fixtures.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"
#include "window_runtime/jobs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <sched.h>
#include <sys/resource.h>
#include <thread>

namespace {

int threadsOfThisProcess()
{
    return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

// Commands in order while the widgets stay live, jobs on threads of their own,
// and the ends of a wait for a job.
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

    // A job's thread, and a thread it starts, never take a core from the
    // window's thread by waking: they are batch threads, the window's is not.
    void jobs_andTheThreadsTheyStart_areBatchThreads()
    {
        int job = -1;
        int started = -1;
        const busy::Waited<bool> waited = busy::await<bool>([&] {
            job = ::sched_getscheduler(0);
            std::thread([&] { started = ::sched_getscheduler(0); }).join();
            return true;
        });
        QVERIFY(waited.answered());
        QCOMPARE(::sched_getscheduler(0), SCHED_OTHER);
        QCOMPARE(job, SCHED_BATCH);
        QCOMPARE(started, SCHED_BATCH);
    }

    // Typing acts at once during a wait; a command given meanwhile runs after
    // the command that waits, and the commands after it in their order, each
    // on its own turn.
    void commands_runInOrder_whileTypingActsAtOnce()
    {
        QLineEdit field;
        field.show();
        QApplication::setActiveWindow(&field);
        field.setFocus();
        QStringList done;
        commands::give([&] { done.append("now"); });
        QCOMPARE(done, QStringList{"now"});
        // The waiting command's work ends only once the window's thread has
        // shown the typed key and given the commands.
        QSemaphore typed;
        QTimer::singleShot(0, [&] {
            QTest::keyClick(&field, Qt::Key_A);
            commands::give([&] { done.append("first " + field.text()); });
            commands::give([&] {
                done.append("second");
                busy::wait([] {});
            });
            commands::give([&] { done.append("third"); });
            done.append("typed " + field.text());
            typed.release();
        });
        commands::give([&] {
            busy::wait([&] { typed.tryAcquire(1, 20000); });
            done.append("waited");
        });
        QTRY_COMPARE(done, (QStringList{"now", "typed a", "waited", "first a", "second", "third"}));
        QTRY_VERIFY(!commands::underWay());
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
        QCOMPARE(jobs::unfinished(), 1); // the work goes on, unobserved
        release->store(true);
        QTRY_COMPARE(jobs::unfinished(), 0);
    }

    // Closing a window during a wait that may be left by closing ends it; the
    // close itself is a command that runs after the one that waited.
    void closing_endsTheWait_andClosesAfterTheCommand()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto release = std::make_shared<std::atomic<bool>>(false);
        std::optional<busy::Ending> ending;
        bool visibleAfterTheWait = false;
        QTimer::singleShot(50, [&] { window.close(); });
        commands::give([&] {
            ending = busy::wait([release] {
                while (!release->load())
                    QThread::msleep(5);
            });
            visibleAfterTheWait = window.isVisible();
        });
        QTRY_VERIFY(ending.has_value());
        QCOMPARE(*ending, busy::Ending::Closing);
        QVERIFY(visibleAfterTheWait);
        QTRY_VERIFY(!window.isVisible());
        release->store(true);
        QTRY_COMPARE(jobs::unfinished(), 0);
    }

    // A close given while a command waits its turn runs after it, and that
    // command's wait, begun after the close was given, ends at once too: the
    // window closes even where the work would never answer. (Here the work
    // gives up after 10 s, so that the test ends either way.)
    void closing_alsoEndsTheWaitsOfTheCommandsGivenBeforeIt()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto answer = std::make_shared<QSemaphore>();
        const auto work = [answer] { answer->tryAcquire(1, 10000); };
        std::vector<busy::Ending> endings;
        bool visibleAfterTheWaits = false;
        commands::give([&] {
            QTimer::singleShot(0, [&] {
                commands::give([&] {
                    endings.push_back(busy::wait(work));
                    visibleAfterTheWaits = window.isVisible();
                });
                window.close();
            });
            endings.push_back(busy::wait(work));
        });
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 20000);
        QCOMPARE(endings.size(), std::size_t{2});
        QCOMPARE(endings.front(), busy::Ending::Closing);
        QCOMPARE(endings.back(), busy::Ending::Closing);
        QVERIFY(visibleAfterTheWaits);
        answer->release(2);
        QTRY_COMPARE(jobs::unfinished(), 0);
    }

    // Reads of one key join the read under way, also once their waits are
    // left: many waits on a folder that does not answer hold one thread.
    void readsOfOneKey_joinTheReadUnderWay()
    {
        QLineEdit field;
        field.show();
        auto release = std::make_shared<std::atomic<bool>>(false);
        const int threadsBefore = threadsOfThisProcess();
        std::atomic<int> started = 0;
        for (int i = 0; i < 300; ++i) {
            QTimer::singleShot(0, [&] { QTest::keyClick(&field, Qt::Key_Escape); });
            const busy::Waited<int> left =
                busy::awaitRead<int>("folder", [release, &started](std::atomic<qsizetype>&) {
                    ++started;
                    while (!release->load())
                        QThread::msleep(5);
                    return 7;
                });
            QCOMPARE(left.ending, busy::Ending::Escape);
        }
        QCOMPARE(jobs::unfinished(), 1);
        QVERIFY(threadsOfThisProcess() <= threadsBefore + 1);
        // The next wait joins it too, and takes its answer.
        QTimer::singleShot(0, [release] { release->store(true); });
        const busy::Waited<int> answered =
            busy::awaitRead<int>("folder", [](std::atomic<qsizetype>&) { return 0; });
        QVERIFY(answered.answered());
        QCOMPARE(*answered.result, 7);
        QCOMPARE(started.load(), 1);
        QTRY_COMPARE(jobs::unfinished(), 0);
    }

    // Where no thread can be made (a limit of processes is reached), the work
    // fails at once and never runs on the window's thread; a stream ends.
    void noThread_failsTheWork_withoutRunningItHere()
    {
        const int status = runAsUnprivileged([] {
            const rlimit none{0, 0};
            if (::setrlimit(RLIMIT_NPROC, &none) != 0)
                return 10;
            bool ran = false;
            if (busy::wait([&] { ran = true; }) != busy::Ending::NoThread || ran)
                return 11;
            const busy::Waited<int> read =
                busy::awaitRead<int>("folder", [](std::atomic<qsizetype>&) { return 1; });
            if (read.ending != busy::Ending::NoThread)
                return 12;
            QObject receiver;
            bool ended = false;
            jobs::stream<int>(
                &receiver, [](const auto& hand, const auto&) { hand(1); },
                [](const std::vector<int>&) {}, [&] { ended = true; });
            QCoreApplication::processEvents();
            if (!ended)
                return 13;
            return busy::unansweredMessage(busy::Ending::NoThread, "The folder", "/a")
                           .contains("\"/a\"")
                       ? 0
                       : 14;
        });
        QCOMPARE(status, 0);
    }
};

QTEST_MAIN(BusyWorkTest)
#include "tst_busy_work.moc"
