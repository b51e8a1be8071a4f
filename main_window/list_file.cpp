/*
 * Drives the save of the All Files List. The save dialog picks the path, and a name other than the
 * expected one needs a Yes. saveInTurn then runs the write on a copy of the entries, and its
 * outcome decides what the user is shown. The dialog remembers the path only after a write that
 * did not fail; a note from such a write is still shown.
 */
#include "main_window/list_file.h"

#include "controls/message_box.h"
#include "controls/save_dialog.h"
#include "controls/save_in_turn.h"
#include "files/textfile.h"

#include <QCoreApplication>

bool needsFileNameQuestion(const QString& path)
{
    // Exact, case-sensitive suffix test: MyFileList.txt passes without a question, while
    // filelist.txt or FileList.txt.bak asks.
    return !path.endsWith(expectedListFileName);
}

void saveAllFilesList(const LineChain& entries, SaveDialog& dialog, MessageBox& messages)
{
    // Cancel ends the command at once: showSave returns no path.
    const SaveDialogSetup setup{
        .fileName = expectedListFileName, .filter = "*.txt |*.txt", .initDir = ""};
    const std::optional<QString> path = dialog.showSave(setup);
    if (!path)
        return;
    if (needsFileNameQuestion(*path)) {
        const int answer = messages.show(
            QCoreApplication::translate("ListFile",
                                        "File Name not FileList.txt Do you want to continue ?"),
            MessageBox::YesNo | MessageBox::StopIcon | MessageBox::SecondButtonDefault,
            QCoreApplication::translate("ListFile", "File List data transfer"));
        // Only an explicit No ends the command; any other answer goes on to the save.
        if (answer == MessageBox::No)
            return;
    }
    // The writer works on a copy of the list: the wait for it may be left.
    const QString what = QCoreApplication::translate("ListFile", "The All Files List");
    const std::optional<SaveOutcome> saved = saveInTurn<SaveOutcome>(
        {what, *path}, [path = *path, lines = entries] { return writeAllLines(path, lines); },
        messages);
    // With no outcome, nothing is shown and the path is not remembered.
    if (!saved)
        return;
    if (const FileOutcome& failed = saved->failure) {
        messages.show(failureMessage(what, *failed));
        return;
    }
    dialog.rememberSavedFile(*path);
    if (const FileOutcome& note = saved->note)
        messages.show(failureMessage(what, *note));
}
