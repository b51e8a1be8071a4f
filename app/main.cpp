#include "app/command_line.h"
#include "app/program_windows.h"
#include "files/line_list.h"
#include "files/safe_writer.h"
#include "main_window/directory_transfer.h"
#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/save_dialog.h"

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
    windows.mainWindow().show();
    return QApplication::exec();
}
