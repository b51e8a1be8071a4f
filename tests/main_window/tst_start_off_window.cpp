#include "directory_tree/directory_tree.h"
#include "main_window/directory_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/scripted_dialogs.h"
#include "window_runtime/jobs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// The time from its start until the window paints the directory tree.
class PaintClock : public QObject {
public:
    explicit PaintClock(QObject* parent)
        : QObject(parent)
    {
        clock.start();
    }
    qint64 paintedAt = -1;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = clock.elapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer clock;
};

} // namespace

// The main window started where the file system does not answer, with the
// home folder on a folder that never answers: beside an entry whose look-up
// never answers, and in a folder whose every entry never answers. It paints
// as soon as after a start on a local disk (0.5 s of room), and the tree's
// current row is the start folder.
class StartOffWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        backing.emplace();
        for (const char* folder : {"beside/start", "hanging/sub", "local", "dead"})
            QVERIFY(QDir().mkpath(backing->filePath(folder)));
        writeFile(backing->filePath("beside/start/a.txt"), "x");
        // Links are looked through to tell a folder: these look-ups never answer.
        for (const char* link : {"beside/stuck", "hanging/one", "hanging/two"})
            QVERIFY(QFile::link("sub", backing->filePath(link)));
        mount.emplace(QStringList{"--never=dead", "--never=beside/stuck", "--never=hanging/one",
                                  "--never=hanging/two", "--never=hanging/sub"},
                      backing->path());
        QVERIFY2(mount->isMounted(), qPrintable(mount->errorString()));
        home = qgetenv("HOME");
        messages.emplace();
        dialog.emplace();
        paintTime(backing->filePath("local")); // the first window of a process pays more
    }

    void cleanup()
    {
        qputenv("HOME", home);
        QDir::setCurrent(QDir::tempPath());
        mount.reset(); // every call still waiting on it fails now
        QTRY_COMPARE(jobs::unfinished(), 0);
        backing.reset();
    }

    void start_paintsAtOnceAndShowsTheStartFolder_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("beside an entry that never answers") << "beside/start";
        QTest::newRow("in a folder whose every entry never answers") << "hanging";
    }

    void start_paintsAtOnceAndShowsTheStartFolder()
    {
        QFETCH(QString, start);
        const qint64 local = paintTime(backing->filePath("local"));
        qputenv("HOME", QFile::encodeName(mount->path("dead")));
        const qint64 mounted = paintTime(mount->path(start), [&](DirectoryTree* tree) {
            const auto* model = static_cast<const DirectoryTreeModel*>(tree->model());
            QTRY_COMPARE(model->pathOf(tree->currentIndex()), mount->path(start));
            QCOMPARE(tree->currentDirectory(), mount->path(start));
        });
        QVERIFY2(mounted >= 0 && mounted <= local + 500,
                 qPrintable(QString("painted after %1 ms, %2 ms locally").arg(mounted).arg(local)));
        QVERIFY(messages->shown.isEmpty());
    }

private:
    // Starts the main window in folder and returns when it first painted its
    // tree (-1: not within five seconds); then runs check on its tree.
    qint64 paintTime(const QString& folder, const std::function<void(DirectoryTree*)>& check = {})
    {
        if (!QDir::setCurrent(folder))
            return -1;
        auto* clock = new PaintClock(qApp);
        DirectoryTransfer window(*messages, *dialog);
        auto* tree = window.findChild<DirectoryTree*>("Dir1");
        tree->viewport()->installEventFilter(clock);
        window.show();
        const bool paintedInTime = QTest::qWaitFor([clock] { return clock->paintedAt >= 0; }, 5000);
        const qint64 painted = paintedInTime ? clock->paintedAt : -1;
        if (check)
            check(tree);
        delete clock;
        return painted;
    }

    std::optional<QTemporaryDir> backing;
    std::optional<FuseMount> mount;
    QByteArray home;
    std::optional<ScriptedMessageBox> messages;
    std::optional<ScriptedSaveDialog> dialog;
};

QTEST_MAIN(StartOffWindowTest)
#include "tst_start_off_window.moc"
