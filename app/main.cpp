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

#include <cstdio>
#include <cstdlib>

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
    ignoreFileSizeLimitSignal();
    returnLargeBlocksToTheSystem();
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
