#include "main_window/list_file.h"

#include "platform/message_box.h"
#include "platform/save_dialog.h"
#include "files/textfile.h"

bool needsFileNameQuestion(const QString& path)
{
    return !path.endsWith(expectedListFileName);
}

void saveAllFilesList(const QStringList& entries, SaveDialog& dialog, MessageBox& messages)
{
    const SaveDialogSetup setup{.cancelError = true,
                                .fileName = expectedListFileName,
                                .filter = "*.txt |*.txt",
                                .initDir = ""};
    const std::optional<QString> path = dialog.showSave(setup);
    if (!path)
        return;
    if (needsFileNameQuestion(*path)) {
        const int answer = messages.show("File Name not FileList.txt Do you want to continue ?",
                                         MessageBox::YesNo | MessageBox::StopIcon |
                                             MessageBox::SecondButtonDefault,
                                         "File List data transfer");
        if (answer == MessageBox::No)
            return;
    }
    QString error;
    if (!writeAllLines(*path, entries, &error))
        messages.show(
            QString("The All Files List could not be saved to \"%1\": %2").arg(*path, error));
}
