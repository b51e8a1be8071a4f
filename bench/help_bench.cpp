// Measures what a user of the help windows waits for: opening a help text in
// the editor, against the viewer on the same file, and returning to the
// editor when nothing changed; and what the viewer costs for large texts of
// short and of long lines. The texts are made in a temporary directory.
//
// Usage: help_bench [runs]   (runs per figure, median taken; 5 unless given)
#include "bench/bench_tools.h"
#include "bench/bench_window.h"
#include "controls/clock.h"
#include "files/memory_blocks.h"
#include "files/name_codec.h"
#include "files/safe_writer.h"
#include "help/directory_list_help.h"
#include "help/help_text.h"
#include "help/zembrik_help_edit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <cstdio>
#include <future>

namespace {

struct HelpText {
    const char* name;
    QByteArray content;
};

// Texts the editor opens (up to 65,000 bytes), among them the worst cases
// for a matching of lines to blocks and for the document's layout.
QList<HelpText> editableTexts()
{
    return {
        {"32,500 empty lines (65,000 bytes)", QByteArray("\r\n").repeated(32500)},
        {"9,000 lines of 5 letters (63,000 bytes)", QByteArray("abcde\r\n").repeated(9000)},
        {"2,100 lines of 28 letters, U+FDD0, CR",
         [] {
             constexpr qsizetype lineLength = 30; // with its CR LF
             QByteArray text = QByteArray(28, 'x').append("\r\n").repeated(2100);
             text.replace(lineLength * 999, 3, "\xef\xb7\x90");
             return text.replace(lineLength * 1499, 1, "\r");
         }()},
        {"21,666 lines of one CR (64,998 bytes)", QByteArray("\r\r\n").repeated(21666)},
        {"one line of 64,998 letters", QByteArray(64998, 'x') + "\r\n"},
        {"one line of 64,998 CRs", QByteArray(64998, '\r') + "\r\n"},
    };
}

void waitUntilExposed(QWidget& window)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Seconds from an activation until the window is painted.
double activationSeconds(QWidget& window, const std::function<void()>& activate)
{
    QElapsedTimer clock;
    clock.start();
    activate();
    window.repaint();
    QApplication::processEvents();
    return secondsSince(clock);
}

QString seconds(double value)
{
    return QString::asprintf("%.3f s", value);
}

// Writes a fixture the way the program writes files: never on the window's
// thread (the file layer checks that in debug builds).
void writeOffWindowThread(const QString& path, const QByteArray& content)
{
    std::async(std::launch::async, [&] { writeFileContent(path, content); }).get();
}

// The same text in two base directories, so that each activation that
// alternates between them loads it anew.
QStringList twoBases(const QString& root, const QByteArray& content)
{
    QStringList bases{root + "/a", root + "/b"};
    for (const QString& base : bases) {
        QDir().mkpath(base);
        writeOffWindowThread(helpFilePath(base), content);
    }
    return bases;
}

void measureEditor(const QString& root, int runs)
{
    QuietDialogs dialogs;
    SystemClock clock;
    QString base;
    DirectoryListHelp viewer([&base] { return base; }, {}, dialogs);
    ZembrikHelpEdit editor([&base] { return base; }, {}, {}, dialogs, clock);
    waitUntilExposed(viewer);
    waitUntilExposed(editor);
    for (const HelpText& text : editableTexts()) {
        const QStringList bases = twoBases(root, text.content);
        QThread::msleep(100); // files changed a moment ago are always loaded again
        int turn = 0;
        const auto open = [&](QWidget& window, const std::function<void()>& activate) {
            return medianSeconds(runs, [&] {
                base = bases[++turn % 2];
                return activationSeconds(window, activate);
            });
        };
        const double viewing = open(viewer, [&] { viewer.activate(); });
        const double editing = open(editor, [&] { editor.activate(); });
        reportFigure(QString("open in the editor, %1").arg(text.name), seconds(editing),
                     "viewer " + seconds(viewing), "<= 0.500 s", editing <= 0.5);
        const double back = medianSeconds(
            runs, [&] { return activationSeconds(editor, [&] { editor.activate(); }); });
        reportFigure("  return to the editor, unchanged", seconds(back), "", "<= 0.010 s",
                     back <= 0.01);
    }
}

// In a process of its own, for its peak memory: the viewer opening the help
// text of a base directory. Prints the seconds it took and the peak bytes.
int viewerAlone(const QString& base)
{
    QuietDialogs dialogs;
    DirectoryListHelp viewer([&base] { return base; }, {}, dialogs);
    waitUntilExposed(viewer);
    const qint64 before = peakResidentBytes();
    const double time = activationSeconds(viewer, [&] { viewer.activate(); });
    std::printf("%.3f %lld\n", time, static_cast<long long>(peakResidentBytes() - before));
    return 0;
}

void measureViewer(const QString& self, const QString& root)
{
    const QList<std::pair<const char*, QByteArray>> texts{
        {"64 MB of 80-byte lines", QByteArray(78, 'x').append("\r\n").repeated(838860)},
        {"64 MB of bare LFs (refused)", QByteArray(qsizetype(64) << 20, '\n')},
        {"4,000,000 bare LFs", QByteArray(mostShownHelpLines, '\n')},
        {"256 MB of 4,000,000 lines", QByteArray(62, 'x').append("\r\n").repeated(4000000)},
    };
    for (const auto& [name, content] : texts) {
        const QString base = root + "/viewer";
        QDir().mkpath(base);
        writeOffWindowThread(helpFilePath(base), content);
        QProcess process;
        process.start(self, {"--viewer", base});
        process.waitForFinished(-1);
        const QStringList figures = QString(process.readAllStandardOutput()).split(' ');
        const double time = figures.value(0).toDouble();
        const double peak = figures.value(1).toDouble();
        const double bound = 2.0 * static_cast<double>(content.size()) + double(100 << 20);
        reportFigure(QString("viewer, %1").arg(name), seconds(time),
                     QString::asprintf("peak +%.0f MB", peak / (1 << 20)),
                     "<= 2 s, 2 x text + 100 MB", time <= 2 && peak <= bound);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    setUpTheAllocator();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == "--viewer")
        return viewerAlone(arguments.value(2));
    const int runs = std::max(5, arguments.value(1).toInt());
    QTemporaryDir root;
    std::printf("\n%-52s %-14s %-22s %-18s %s\n", "figure (median of runs)", "measured",
                "reference", "goal", "");
    measureEditor(root.path(), runs);
    measureViewer(QApplication::applicationFilePath(), root.path());
    return 0;
}
