#include "app/command_line.h"
#include "app/home_at_start.h"
#include "app/program_ending.h"
#include "app/program_windows.h"
#include "app/signal_ending.h"
#include "app/translations.h"
#include "controls/accessibility.h"
#include "controls/clock.h"
#include "controls/fonts.h"
#include "controls/message_box.h"
#include "controls/save_dialog.h"
#include "files/installed_data.h"
#include "files/memory_blocks.h"
#include "files/safe_writer.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What Qt is given as its command line: the program's name and, where a
// session manager started the program again, the session's id, so that Qt
// registers with that id; none of Qt's other options. It lives as long as the
// application, which keeps the pointers.
class QtArguments {
public:
    QtArguments(const char* programName, const std::string& sessionId)
    {
        held.emplace_back(programName);
        if (!sessionId.empty())
            held.insert(held.end(), {"-session", sessionId});
        for (std::string& argument : held)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr); // as argv ends
        count = static_cast<int>(held.size());
    }

    int count = 0;
    std::vector<char*> pointers;

private:
    std::vector<std::string> held;
};

// The user's folders, named before HOME may be set aside for Qt (see
// home_at_start.h).
struct UserFolders {
    QStringList installed;
    QString user;
    QString home;
};

UserFolders userFoldersBeforeQt()
{
    UserFolders folders{installedDataFolders(), userDataFolder(), QtSaveDialog::defaultHome()};
    constexpr std::chrono::milliseconds homeAnswersWithin{200};
    keepHomeOnlyWhereItAnswers(homeAnswersWithin);
    return folders;
}

QString saveDialogTitle()
{
    return QCoreApplication::translate("DirectoryTransfer", "Save All Files List");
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
    const UserFolders folders = userFoldersBeforeQt();
    ignoreFileSizeLimitSignal();
    setUpTheAllocator();
    reachScreenReadersStartedLater();
    QtArguments qtArguments(argv[0], outcome.sessionId);
    QApplication application(qtArguments.count, qtArguments.pointers.data());
    QApplication::setApplicationName("Zembrik Transfer");
    QGuiApplication::setDesktopFileName("io.github.zembrik.Transfer");
    // Before any window: each takes its texts when it is made. QLocale()
    // is the locale of the environment (LC_ALL, LC_MESSAGES, LANG).
    installTranslations(QLocale(), programTranslationFolders());
    installAccessibility();
    setLineBreakSymbols(drawableLineBreakSymbols({designFont(), fixedPitchFont()}));
    QtMessageBox messages;
    QtSaveDialog saveDialog(saveDialogTitle(), messages, folders.home);
    SystemClock clock;
    ProgramWindows windows(messages, saveDialog, clock, folders.installed, folders.user);
    messages.setParentWindow([&windows] { return windows.activeWindow(); });
    const SignalEnding signalEnding([&windows] { return windows.helpEditor().unsavedEdits(); });
    windows.mainWindow().show();
    return endProgram(QApplication::exec());
}
