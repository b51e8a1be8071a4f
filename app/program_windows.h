#pragma once

#include "app/last_window_guard.h"
#include "files/installed_data.h"
#include "window_runtime/activation_tracker.h"

#include <QStringList>

#include <memory>

class Clock;
class DirectoryListHelp;
class DirectoryTransfer;
class MessageBox;
class SaveDialog;
class ZembrikHelpEdit;

// The program's three windows, one of each, wired together: the main window
// opens the help viewer and the About box, the viewer opens the editor, and
// each window reloads what it shows when it is activated. Closing the last
// window while the editor holds unsaved edits asks first. At its first
// activation the main window names the recovery files in which earlier runs
// kept edits, and offers to open the newest in the editor. Help and About look for their files in
// the base directory, then in installedFolders; the editor saves a help text
// the base directory has none of into userFolder.
class ProgramWindows {
public:
    ProgramWindows(MessageBox& messages, SaveDialog& saveDialog, Clock& clock,
                   const QStringList& installedFolders = installedDataFolders(),
                   const QString& userFolder = userDataFolder());
    ~ProgramWindows();

    DirectoryTransfer& mainWindow() { return *transfer; }
    // The window the user is working in, over which messages are shown.
    QWidget* activeWindow() const { return tracker.activeWindow(); }
    DirectoryListHelp& helpViewer() { return *viewer; }
    ZembrikHelpEdit& helpEditor() { return *editor; }

private:
    void activateMainWindow(MessageBox& messages);
    void offerKeptEdits(MessageBox& messages);

    QString userFolder;

    ActivationTracker tracker;
    std::unique_ptr<DirectoryTransfer> transfer;
    std::unique_ptr<DirectoryListHelp> viewer;
    std::unique_ptr<ZembrikHelpEdit> editor;
    std::unique_ptr<LastWindowGuard> endGuard;
    bool recoveryChecked = false;
};
