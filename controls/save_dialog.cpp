/*
 * Finds which of the wanted directories answer through checkDialogFolders, then shows
 * FolderSaveDialog there and returns the path chosen in it. Where the setup names no directory,
 * the last saved file's directory and then the working folder are wanted; both are kept between
 * calls.
 */
#include "controls/save_dialog.h"

#include "controls/dialog_folders.h"
#include "controls/folder_save_dialog.h"
#include "controls/message_box.h"
#include "files/directory_reader.h"

#include <QApplication>
#include <QDir>

QtSaveDialog::QtSaveDialog(QString title, MessageBox& messages, QString home)
    : title(std::move(title))
    , messages(messages)
    , home(std::move(home))
{}

std::optional<QString> QtSaveDialog::showSave(const SaveDialogSetup& setup)
{
    const std::optional<DialogFolders> folders = checkDialogFolders(
        setup.initDir.isEmpty() ? defaultDirectories() : QStringList{setup.initDir}, home);
    if (!folders)
        return std::nullopt; // Esc while the folders were asked
    // Only the first check sets the working folder; later checks leave it as it was.
    if (workingFolder.isEmpty())
        workingFolder = folders->workingDirectory;
    if (!folders->notAnswered.isEmpty())
        messages.show(foldersNotAnsweredMessage(*folders));
    // With no folder to open in, the caller sees the same result as a cancel.
    if (folders->opensIn.isEmpty())
        return std::nullopt;
    FolderSaveDialog dialog(title, messages, QApplication::activeWindow());
    dialog.begin(setup, folders->opensIn, folders->sidePanel, home);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenPath();
}

QString QtSaveDialog::defaultHome()
{
    return QDir::homePath();
}

void QtSaveDialog::rememberSavedFile(const QString& path)
{
    lastSavedDirectory = parentPath(path);
}

QStringList QtSaveDialog::defaultDirectories() const
{
    QStringList wanted;
    // The last saved directory comes first, so it is tried before the working folder.
    if (!lastSavedDirectory.isEmpty())
        wanted.append(lastSavedDirectory);
    // The working directory (or its nearest existing ancestor once it is
    // gone), found on a worker: "" until it has been found.
    wanted.append(workingFolder);
    return wanted;
}
