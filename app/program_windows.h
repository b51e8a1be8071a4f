#pragma once

#include "platform/activation_tracker.h"

#include <memory>

class Clock;
class DirectoryListHelp;
class DirectoryTransfer;
class MessageBox;
class SaveDialog;
class ZembrikHelpEdit;

// The program's three windows, one of each, wired together: the main window
// opens the help viewer and the About box, the viewer opens the editor, and
// each window reloads what it shows when it is activated.
class ProgramWindows {
public:
    ProgramWindows(MessageBox& messages, SaveDialog& saveDialog, Clock& clock);
    ~ProgramWindows();

    DirectoryTransfer& mainWindow() { return *transfer; }
    DirectoryListHelp& helpViewer() { return *viewer; }
    ZembrikHelpEdit& helpEditor() { return *editor; }

private:
    ActivationTracker tracker;
    std::unique_ptr<DirectoryTransfer> transfer;
    std::unique_ptr<DirectoryListHelp> viewer;
    std::unique_ptr<ZembrikHelpEdit> editor;
};
