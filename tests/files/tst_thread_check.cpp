#include "files/file_stamp.h"
#include "files/thread_check.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// The file layer's check that it is never called on the window's thread: a
// call there ends the program and names the function; the same call on a
// worker goes through.
class ThreadCheckTest : public QObject {
    Q_OBJECT

private slots:
    void fileLayerCall_endsTheProgramOnTheWindowsThreadOnly_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<int>("status");
        QTest::newRow("the window's thread") << false << -SIGABRT;
        QTest::newRow("a worker") << true << 0;
    }

    void fileLayerCall_endsTheProgramOnTheWindowsThreadOnly()
    {
#ifndef ZEMBRIK_CHECK_WINDOW_THREAD
        QSKIP("the check is built into debug and sanitizer builds only");
#endif
        QFETCH(bool, onWorker);
        QFETCH(int, status);
        QVERIFY(onWindowThread());
        const QTemporaryDir folder;
        const QString said = folder.filePath("said");
        const int ended = runInChild([&] {
            // What it says (QtTest's log of the child too) goes to a file,
            // which the test reads.
            const int file = ::open(QFile::encodeName(said).constData(), O_WRONLY | O_CREAT, 0600);
            ::dup2(file, STDOUT_FILENO);
            ::dup2(file, STDERR_FILENO);
            // The abort ends the child at once: QtTest's crash handler, which
            // the child inherits, would have gdb print its stack first, and
            // gdb takes minutes over a ThreadSanitizer process.
            std::signal(SIGABRT, SIG_DFL);
            bool exists = false;
            const auto call = [&] { exists = fileStamp("/").exists; };
            if (onWorker)
                std::thread(call).join();
            else
                call();
            return exists ? 0 : 1;
        });
        QCOMPARE(ended, status);
        if (!onWorker)
            QVERIFY2(readFile(said).contains("fileStamp"), readFile(said).constData());
    }
};

QTEST_MAIN(ThreadCheckTest)
#include "tst_thread_check.moc"
