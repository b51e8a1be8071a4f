#include "app/program_windows.h"

#include "about/about_content.h"
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"

ProgramWindows::ProgramWindows(MessageBox& messages, SaveDialog& saveDialog, Clock& clock)
    : transfer(std::make_unique<DirectoryTransfer>(messages, saveDialog))
{
    const auto baseDirectory = [this] { return transfer->baseDirectory(); };
    viewer = std::make_unique<DirectoryListHelp>(baseDirectory, messages);
    editor = std::make_unique<ZembrikHelpEdit>(baseDirectory, messages, clock);

    tracker.track(transfer.get(), [this] { transfer->activate(); });
    tracker.track(viewer.get(), [this] { viewer->activate(); });
    tracker.track(editor.get(), [this] { editor->activate(); });
    endGuard = std::make_unique<LastWindowGuard>(
        QList<QWidget*>{transfer.get(), viewer.get(), editor.get()},
        [this] { return editor->confirmEnd(); });

    QObject::connect(transfer.get(), &DirectoryTransfer::helpRequested, viewer.get(),
                     [this] { showModeless(viewer.get()); });
    QObject::connect(transfer.get(), &DirectoryTransfer::aboutRequested, transfer.get(),
                     [this, &messages] { showAbout(transfer->baseDirectory(), messages); });
    QObject::connect(viewer.get(), &DirectoryListHelp::editRequested, editor.get(),
                     [this] { showModeless(editor.get()); });
}

ProgramWindows::~ProgramWindows()
{
    endGuard.reset(); // before the windows it watches
}
