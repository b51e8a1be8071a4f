#include "app/signal_ending.h"
#include "controls/message_box.h"
#include "files/safe_writer.h"
#include "files/saves_under_way.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/program_fixture.h"
#include "tests/support/windows.h"
#include "window_runtime/busy_work.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <future>

namespace {

constexpr int endsWithinMs = 5000;
const QByteArray editedHelp = "draft one\r\ntwo\r\nthree\r\n";

// The state a child program is in when the signal comes.
enum class State { Idle, UnsavedEdits, MessageBoxOpen, ReadStuck, SaveStuck };

// Runs in the child: the program's windows with edits (but when idle), then
// the state asked for, and "ready <help text>" on the standard output once
// there. The default ending is kept: the child ends as the program does.
int runChild(State state, const QString& deadFolder)
{
    QtMessageBox messages;
    ProgramFixture program(messages);
    const SignalEnding ending([&program] { return program.windows->helpEditor().unsavedEdits(); });
    if (state != State::Idle) {
        if (!program.openEditor())
            return 2;
        QTest::keyClicks(program.textDisplay(), "draft ");
    }
    const QByteArray ready = "ready " + program.helpPath().toUtf8() + "\n";
    // Said from within the wait or the box, once the window's thread is in it.
    QTimer::singleShot(0, [ready] {
        std::fputs(ready.constData(), stdout);
        std::fflush(stdout);
    });
    const QByteArray dead = QFile::encodeName(deadFolder);
    switch (state) {
    case State::MessageBoxOpen:
        messages.show("A question nobody answers", MessageBox::YesNo);
        break;
    case State::ReadStuck:
        busy::wait([dead] { ::closedir(::opendir(dead.constData())); });
        break;
    case State::SaveStuck:
        busy::wait([dead] { writeFileContent(dead + "/FileList.txt", "list\r\n"); }, {},
                   busy::Leaving::EscapeOnly);
        break;
    default:
        break;
    }
    return QApplication::exec();
}

// The child program, started in the state asked for.
class Child {
public:
    Child(State state, const QString& deadFolder = {})
    {
        // The child ends without removing its temporary folders: they go with this one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", temporary.path());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {"--child", QString::number(int(state)), deadFolder});
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool waitUntilReady()
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30'000))
                return false;
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        helpPath = line.section(' ', 1);
        return line.startsWith("ready ");
    }
    // How long the child took to end after the signal, in ms; -1: not within 30 s.
    qint64 signalAndTimeEnd(int signal)
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(process.processId()), signal);
        return process.waitForFinished(30'000) ? clock.elapsed() : -1;
    }

    QTemporaryDir temporary;
    QProcess process;
    QString helpPath;
};

} // namespace

// SIGTERM, SIGHUP and SIGINT (logout, shutdown, Ctrl+C in a terminal) end the
// program within a few seconds in every state, asking nothing and keeping
// the help editor's unsaved edits in a recovery file.
class SignalEndingTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    void signal_keepsUnsavedEdits_andEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void signal_keepsUnsavedEdits_andEnds()
    {
        QFETCH(int, signal);
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "draft ");
        std::promise<int> ended;
        std::future<int> endedBy = ended.get_future();
        {
            const SignalEnding ending(editsOf(program->windows->helpEditor()),
                                      [&ended](int signal) { ended.set_value(signal); });
            QVERIFY(::raise(signal) == 0);
            QTRY_VERIFY(isReady(endedBy));
        }
        QCOMPARE(endedBy.get(), signal);
        QCOMPARE(readFile(helpPath + ".unsaved"), editedHelp);
        QCOMPARE(readFile(helpPath), QByteArray("one\r\ntwo\r\nthree\r\n"));
        QVERIFY(messages->shown.isEmpty());
        struct sigaction now {};
        QVERIFY(::sigaction(signal, nullptr, &now) == 0);
        QVERIFY(now.sa_handler == SIG_DFL);
    }

    // Edits of the user's own copy are kept beside it, in the user's data
    // folder made for them, and the next start offers them.
    void signal_keepsEditsOfTheUsersCopy_inTheUsersDataFolder()
    {
        QVERIFY(QFile::remove(helpPath));
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "draft");
        std::promise<int> ended;
        std::future<int> endedBy = ended.get_future();
        {
            const SignalEnding ending(editsOf(program->windows->helpEditor()),
                                      [&ended](int signal) { ended.set_value(signal); });
            QVERIFY(::raise(SIGTERM) == 0);
            QTRY_VERIFY(isReady(endedBy));
        }
        const QString usersCopy = QDir(program->userFolder()).filePath("DirectoryListHelp.txt");
        QCOMPARE(readFile(usersCopy + ".unsaved"), QByteArray("draft\r\n"));
        QVERIFY(!QFile::exists(usersCopy) && !QFile::exists(helpPath + ".unsaved"));
        ScriptedMessageBox next;
        next.answers = {MessageBox::No};
        ProgramWindows restarted(next, program->dialog, program->clock, {program->userFolder()},
                                 program->userFolder());
        QVERIFY(showAndActivate(&restarted.mainWindow()));
        QCOMPARE(next.shown.size(), 1);
        QVERIFY(next.shown.first().prompt.contains("\"" + usersCopy + ".unsaved\""));
    }

    void signal_withoutUnsavedEdits_endsWritingNothing()
    {
        QVERIFY(program->openEditor());
        std::promise<void> ended;
        std::future<void> done = ended.get_future();
        const SignalEnding ending(editsOf(program->windows->helpEditor()),
                                  [&ended](int) { ended.set_value(); });
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_VERIFY(isReady(done));
        QCOMPARE(directoryEntries(program->base.path()),
                 QList<QByteArray>{"DirectoryListHelp.txt"});
    }

    // A window's thread held elsewhere cannot hand over the edits; the
    // program still ends.
    void signal_whileTheWindowThreadIsHeld_endsAnyway()
    {
        QVERIFY(program->openEditor());
        QTest::keyClicks(program->textDisplay(), "draft ");
        std::promise<void> ended;
        std::future<void> done = ended.get_future();
        const SignalEnding ending(editsOf(program->windows->helpEditor()),
                                  [&ended](int) { ended.set_value(); });
        QVERIFY(::raise(SIGTERM) == 0);
        // No event is handled here meanwhile: the window's thread is held.
        QVERIFY(done.wait_for(std::chrono::milliseconds(endsWithinMs)) ==
                std::future_status::ready);
        QVERIFY(!QFile::exists(helpPath + ".unsaved"));
    }

    // A save under way gets until 3 s after the signal, and no longer.
    void signal_duringASaveThatDoesNotEnd_endsAfterItsTime()
    {
        std::optional<SaveUnderWay> save(std::in_place);
        std::promise<void> ended;
        std::future<void> done = ended.get_future();
        const SignalEnding ending([] { return std::optional<EditsToKeep>(); },
                                  [&ended](int) { ended.set_value(); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(isReady(done), endsWithinMs);
        QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
    }

    // The real ending, in a child program: it ends within 5 s in every state.
    void signal_endsTheProgram_inEveryState_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("needsDeadFolder");
        QTest::newRow("idle") << State::Idle << false;
        QTest::newRow("unsaved edits") << State::UnsavedEdits << false;
        QTest::newRow("a message box open") << State::MessageBoxOpen << false;
        QTest::newRow("a read stuck") << State::ReadStuck << true;
        QTest::newRow("a save stuck") << State::SaveStuck << true;
    }

    void signal_endsTheProgram_inEveryState()
    {
        QFETCH(State, state);
        QFETCH(bool, needsDeadFolder);
        std::optional<FuseMount> mount;
        if (needsDeadFolder) {
            if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
                QSKIP(qPrintable(why));
            QVERIFY(mountDeadFolder(mount));
        }
        Child child(state, mount ? mount->path("dead") : QString());
        QVERIFY(child.waitUntilReady());

        const qint64 tookMs = child.signalAndTimeEnd(SIGTERM);

        QVERIFY2(tookMs >= 0 && tookMs < endsWithinMs, qPrintable(QString::number(tookMs)));
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 128 + SIGTERM);
        if (state == State::Idle)
            QVERIFY(!QFile::exists(child.helpPath + ".unsaved"));
        else
            QCOMPARE(readFile(child.helpPath + ".unsaved"), editedHelp);
    }

    // While the ending waits for a save that does not end, a second signal
    // ends the program at once.
    void secondSignal_endsAtOnce()
    {
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        std::optional<FuseMount> mount;
        QVERIFY(mountDeadFolder(mount));
        Child child(State::SaveStuck, mount->path("dead"));
        QVERIFY(child.waitUntilReady());
        ::kill(pid_t(child.process.processId()), SIGTERM);
        // The edits are kept before the ending waits for the save.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(child.helpPath + ".unsaved"), endsWithinMs);

        const qint64 tookMs = child.signalAndTimeEnd(SIGINT);

        QVERIFY2(tookMs >= 0 && tookMs < 1000, qPrintable(QString::number(tookMs)));
        QCOMPARE(child.process.exitCode(), 128 + SIGINT);
    }

private:
    static SignalEnding::EditsSource editsOf(ZembrikHelpEdit& editor)
    {
        return [&editor] { return editor.unsavedEdits(); };
    }

    template <typename T> static bool isReady(const std::future<T>& future)
    {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // Mounts the tests' file system with a folder "dead" that never answers.
    static bool mountDeadFolder(std::optional<FuseMount>& mount)
    {
        mount.emplace(QStringList{"--never=dead"});
        return mount->isMounted() && QDir().mkpath(mount->backingPath("dead"));
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(State(QByteArray(argv[2]).toInt()), QString::fromLocal8Bit(argv[3]));
    SignalEndingTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signal_ending.moc"
