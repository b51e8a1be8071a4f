#include "app/program_windows.h"
#include "app/signal_ending.h"
#include "files/line_list.h"
#include "files/safe_writer.h"
#include "main_window/directory_transfer.h"
#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/save_dialog.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ignoreFileSizeLimitSignal();
    returnLargeBlocksToTheSystem();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Zembrik Transfer");
    QGuiApplication::setDesktopFileName("io.github.zembrik.Transfer");
    installAccessibility();
    setLineBreakSymbols(drawableLineBreakSymbols({designFont(), fixedPitchFont()}));
    QtMessageBox messages;
    QtSaveDialog saveDialog("Save All Files List");
    SystemClock clock;
    ProgramWindows windows(messages, saveDialog, clock);
    messages.setParentWindow([&windows] { return windows.activeWindow(); });
    const SignalEnding signalEnding(windows.helpEditor());
    windows.mainWindow().show();
    return QApplication::exec();
}
