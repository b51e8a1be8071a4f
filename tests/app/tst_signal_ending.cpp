#include "app/signal_ending.h"
#include "help/zembrik_help_edit.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_fixture.h"
#include "window_runtime/busy_work.h"

#include <QPlainTextEdit>
#include <QTest>

#include <atomic>
#include <csignal>
#include <thread>

// SIGTERM, SIGHUP and SIGINT (logout, shutdown, Ctrl+C in a terminal) end the
// program without losing the help editor's unsaved edits.
class SignalEndingTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    void signal_withUnsavedEdits_keepsThemInTheRecoveryFile_andEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void signal_withUnsavedEdits_keepsThemInTheRecoveryFile_andEnds()
    {
        QFETCH(int, signal);
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "draft ");
        bool ended = false;
        {
            const SignalEnding ending(program->windows->helpEditor(), [&ended] { ended = true; });
            QVERIFY(::raise(signal) == 0);
            QTRY_VERIFY(ended);
        }
        QCOMPARE(readFile(helpPath + ".unsaved"), QByteArray("draft one\r\ntwo\r\nthree\r\n"));
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
        QVERIFY(messages->shown.isEmpty());
        struct sigaction now {};
        QVERIFY(::sigaction(signal, nullptr, &now) == 0);
        QVERIFY(now.sa_handler == SIG_DFL);
    }

    void signal_withoutUnsavedEdits_endsWritingNothing()
    {
        QVERIFY(program->openEditor());
        bool ended = false;
        const SignalEnding ending(program->windows->helpEditor(), [&ended] { ended = true; });
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_VERIFY(ended);
        QVERIFY(!QFile::exists(helpPath + ".unsaved"));
        QVERIFY(messages->shown.isEmpty());
    }

    // Work under way (a save among it) finishes before the program ends.
    void signal_duringWork_endsOnceTheWorkIsDone()
    {
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "draft ");
        auto workDone = std::make_shared<std::atomic<bool>>(false);
        bool endedAfterWork = false;
        bool ended = false;
        const SignalEnding ending(program->windows->helpEditor(), [&] {
            ended = true;
            endedAfterWork = workDone->load();
        });
        busy::wait([workDone] {
            ::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            workDone->store(true);
        });
        QTRY_VERIFY(ended);
        QVERIFY(endedAfterWork);
        QCOMPARE(readFile(helpPath + ".unsaved"), QByteArray("draft one\r\ntwo\r\nthree\r\n"));
    }
};

QTEST_MAIN(SignalEndingTest)
#include "tst_signal_ending.moc"
