/*
 * Makes the main window, help viewer and editor and wires them together: control descriptions and
 * an activation action for each, one guard over the last close, and signals by which the main
 * window opens the viewer and the About box and the viewer opens the editor. At the main window's
 * first activation it offers the first recovery file found beside the help text the editor would
 * save.
 */
#include "app/program_windows.h"

#include "about/about_content.h"
#include "controls/control_descriptions.h"
#include "controls/message_box.h"
#include "files/recovery_files.h"
#include "help/directory_list_help.h"
#include "help/help_text.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

ProgramWindows::ProgramWindows(MessageBox& messages, SaveDialog& saveDialog, Clock& clock,
                               const QStringList& installedFolders, const QString& userFolder)
    : userFolder(userFolder)
    , transfer(std::make_unique<DirectoryTransfer>(messages, saveDialog))
{
    // Asked each time it is called, so the viewer and editor see the main window's base directory
    // as it is then, not as it was here.
    const auto baseDirectory = [this] { return transfer->baseDirectory(); };
    viewer = std::make_unique<DirectoryListHelp>(baseDirectory, installedFolders, messages);
    editor = std::make_unique<ZembrikHelpEdit>(baseDirectory, installedFolders, userFolder,
                                               messages, clock);

    for (QWidget* window :
         {static_cast<QWidget*>(transfer.get()), static_cast<QWidget*>(viewer.get()),
          static_cast<QWidget*>(editor.get())})
        describeControls(window);
    tracker.track(transfer.get(), [this, &messages] { activateMainWindow(messages); });
    tracker.track(viewer.get(), [this] { viewer->activate(); });
    tracker.track(editor.get(), [this] { editor->activate(); });
    endGuard = std::make_unique<LastWindowGuard>(
        QList<QWidget*>{transfer.get(), viewer.get(), editor.get()},
        [this] { return editor->confirmEnd(); });

    QObject::connect(transfer.get(), &DirectoryTransfer::helpRequested, viewer.get(),
                     [this] { showModeless(viewer.get()); });
    // installedFolders is captured by copy: the reference the constructor was given need not
    // outlive it.
    QObject::connect(transfer.get(), &DirectoryTransfer::aboutRequested, transfer.get(),
                     [this, &messages, installedFolders] {
                         showAbout(transfer->baseDirectory(), installedFolders, messages);
                     });
    // Edit Help is a command: it comes after what was asked before it.
    QObject::connect(viewer.get(), &DirectoryListHelp::editRequested, editor.get(), [this] {
        // The command may run later; the QPointer is null by then if the editor is gone, and
        // nothing is shown.
        commands::give([editor = QPointer<QWidget>(editor.get())] {
            if (editor)
                showModeless(editor);
        });
    });
}

void ProgramWindows::activateMainWindow(MessageBox& messages)
{
    transfer->activate();
    if (recoveryChecked)
        return;
    // Set before anything is asked, so only the first activation checks, whatever the answer.
    recoveryChecked = true;
    offerKeptEdits(messages);
}

void ProgramWindows::offerKeptEdits(MessageBox& messages)
{
    // Beside the file the editor would save now: the base directory's own
    // help text, or the user's.
    const busy::Waited<QStringList> found =
        busy::await<QStringList>([base = transfer->baseDirectory(), userFolder = userFolder] {
            return recoveryFilesOf(helpTextToSave(base, userFolder).path);
        });
    // A lookup that did not answer in time, or found no file, offers nothing.
    if (!found.answered() || found.result->isEmpty())
        return;
    if (messages.show(recoveredEditsQuestion(*found.result), MessageBox::YesNo) != MessageBox::Yes)
        return;
    showModeless(editor.get());
    editor->openKeptEdits(found.result->first());
}

ProgramWindows::~ProgramWindows()
{
    endGuard.reset(); // before the windows it watches
}
