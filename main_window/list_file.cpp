#include "main_window/list_file.h"

#include "controls/message_box.h"
#include "controls/save_dialog.h"
#include "files/textfile.h"
#include "window_runtime/busy_work.h"

#include <QCoreApplication>

bool needsFileNameQuestion(const QString& path)
{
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
        if (answer == MessageBox::No)
            return;
    }
    // The writer works on a copy of the list: the wait for it may be left.
    const busy::Waited<SaveOutcome> saved = busy::await<SaveOutcome>(
        [path = *path, lines = entries] { return writeAllLines(path, lines); }, {},
        busy::Leaving::EscapeOnly);
    if (!saved.answered()) {
        messages.show(busy::unfinishedSaveMessage(
            QCoreApplication::translate("ListFile", "The All Files List"), *path));
        return;
    }
    if (const FileOutcome& failed = saved.result->failure) {
        messages.show(
            failureMessage(QCoreApplication::translate("ListFile", "The All Files List"), *failed));
        return;
    }
    dialog.rememberSavedFile(*path);
    if (const FileOutcome& note = saved.result->note)
        messages.show(
            failureMessage(QCoreApplication::translate("ListFile", "The All Files List"), *note));
}
