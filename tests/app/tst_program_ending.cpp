#include "app/program_ending.h"
#include "controls/prompt_box.h"
#include "files/line_chain.h"
#include "files/name_codec.h"
#include "files/saves_under_way.h"
#include "main_window/list_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int lineCount = 200000;
const QByteArray earlierLine = "an earlier line\r\n";
const QString laterLine = QStringLiteral("the later line!");

PromptBox* shownNote()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* note = qobject_cast<PromptBox*>(window); note && note->isVisible())
            return note;
    return nullptr;
}

// Runs in the child, as the program runs: a window whose save of the All
// Files List to target is left with Esc once it is under way, then closed,
// which ends the event loop; then the program's own ending. The user leaves
// its note at once, with Esc and by closing it; "note <its text>" goes to
// the standard output.
int runChild(const QString& target)
{
    QWidget window;
    window.show();
    ScriptedMessageBox messages;
    ScriptedSaveDialog dialog;
    dialog.choice = target;
    QTimer escape;
    escape.callOnTimeout([&] {
        if (savesUnderWay().empty())
            return;
        escape.stop();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    escape.start(10);
    QTimer leaveNote;
    leaveNote.callOnTimeout([&leaveNote] {
        PromptBox* note = shownNote();
        if (!note)
            return;
        leaveNote.stop();
        std::printf("note %s\n", qPrintable(note->spokenText().simplified()));
        std::fflush(stdout);
        QTest::keyClick(note, Qt::Key_Escape);
        if (PromptBox* still = shownNote())
            still->close();
    });
    leaveNote.start(10);
    QTimer::singleShot(0, [&] {
        saveAllFilesList(LineChain(LineList::fromStrings(QStringList(lineCount, laterLine))),
                         dialog, messages);
        window.close();
    });
    return endProgram(QApplication::exec());
}

} // namespace

// Closing the program while a save it was told to leave still runs, in a child
// program that ends as the program does, on a mount whose writes are slow.
class ProgramEndingTest : public QObject {
    Q_OBJECT

private slots:
    // A file with two names is written in place: the program waits for it
    // even when the user leaves its note, so the file ends complete and the
    // copy of its earlier content is removed. A file that is replaced is not
    // waited for once the note is left, and stays as it was.
    void closing_duringASave_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("written in place") << true;
        QTest::newRow("replaced") << false;
    }

    void closing_duringASave()
    {
        QFETCH(bool, inPlace);
        if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir backing;
        const QByteArray earlier = earlierLine.repeated(lineCount);
        writeFile(backing.filePath("FileList.txt"), earlier);
        if (inPlace)
            QVERIFY(::link(encodeBytes(backing.filePath("FileList.txt")),
                           encodeBytes(backing.filePath("other name.txt"))) == 0);
        const FuseMount mount({"--slow-writes=", "--delay=40"}, backing.path());
        QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--child", mount.path("FileList.txt")});

        QVERIFY(child.waitForFinished(120'000));

        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QString said = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(said.startsWith("note ") && said.contains(mount.path("FileList.txt")),
                 qPrintable(said));
        const QByteArray later = (laterLine + "\r\n").toUtf8().repeated(lineCount);
        QCOMPARE(readFile(backing.filePath("FileList.txt")), inPlace ? later : earlier);
        if (inPlace)
            QCOMPARE(readFile(backing.filePath("other name.txt")), later);
        for (const QByteArray& name : directoryEntries(backing.path()))
            QVERIFY2(!name.contains(".earlier-"), name.constData());
    }
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return runChild(QString::fromLocal8Bit(argv[2]));
    ProgramEndingTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_ending.moc"
