#include "app/command_line.h"
#include "app/program_windows.h"
#include "app/signal_ending.h"
#include "controls/accessibility.h"
#include "controls/clock.h"
#include "controls/fonts.h"
#include "controls/message_box.h"
#include "controls/save_dialog.h"
#include "files/line_list.h"
#include "files/safe_writer.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "window_runtime/off_thread.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// The tree view lays out an expanded way one call deeper per level: a start
// 30,000 levels down needs more stack than the usual 8 MB. The main thread's
// stack may grow up to the limit in force when it grows, within the room the
// system left below it at start (128 MB at least).
void allowDeepRecursion()
{
    constexpr rlim_t wanted = rlim_t{112} << 20;
    struct rlimit stack {};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY ||
        stack.rlim_cur >= wanted)
        return;
    stack.rlim_cur = stack.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, stack.rlim_max);
    ::setrlimit(RLIMIT_STACK, &stack);
}

} // namespace

int main(int argc, char* argv[])
{
    // Decided before Qt starts: Qt would take options of its own and, without
    // a display, abort.
    const CommandLineOutcome outcome =
        readCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv);
    if (!outcome.startWindows) {
        std::fputs(outcome.output.c_str(), stdout);
        std::fputs(outcome.error.c_str(), stderr);
        return outcome.exitStatus;
    }
    allowDeepRecursion();
    ignoreFileSizeLimitSignal();
    returnLargeBlocksToTheSystem();
    reachScreenReadersStartedLater();
    int qtArgumentCount = 1; // the program's name only
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName("Zembrik Transfer");
    QGuiApplication::setDesktopFileName("io.github.zembrik.Transfer");
    installAccessibility();
    setLineBreakSymbols(drawableLineBreakSymbols({designFont(), fixedPitchFont()}));
    QtMessageBox messages;
    QtSaveDialog saveDialog("Save All Files List");
    SystemClock clock;
    ProgramWindows windows(messages, saveDialog, clock);
    messages.setParentWindow([&windows] { return windows.activeWindow(); });
    const SignalEnding signalEnding([&windows] { return windows.helpEditor().unsavedEdits(); });
    windows.mainWindow().show();
    const int exitCode = QApplication::exec();
    // A thread blocked on a mount that stopped answering cannot be joined: the
    // program ends without waiting for it.
    if (offThread::unfinished() > 0) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
