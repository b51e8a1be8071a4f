#include "controls/save_dialog.h"

#include "controls/dialog_folders.h"
#include "controls/message_box.h"
#include "files/directory_reader.h"
#include "files/name_codec.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QSettings>
#include <QUrl>

#include <memory>
#include <unistd.h>

namespace {

// Icons and types by name and kind only. The dialog's usual provider reads the
// start of each file it lists to guess its type, on the window's thread: one
// file whose read blocks (/proc/kmsg, a device) would freeze the dialog.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QCoreApplication::translate("SaveDialog", "Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty()
                   ? QCoreApplication::translate("SaveDialog", "File")
                   : QCoreApplication::translate("SaveDialog", "%1 File").arg(suffix.toUpper());
    }
};

// Qt's file dialog stores its folder, history and layout in the user's
// QtProject.conf and reads them back in the next run, also to list the folder
// it showed last. The program keeps no configuration: settings go to a path no
// one can create, for root neither.
void keepDialogSettingsInMemory()
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

// Sets HOME for as long as it lives, and puts the earlier one back.
class HomeWhileOpen {
public:
    explicit HomeWhileOpen(const QString& folder)
        : earlier(qgetenv("HOME"))
        , wasSet(qEnvironmentVariableIsSet("HOME"))
    {
        qputenv("HOME", encodeBytes(folder));
    }
    ~HomeWhileOpen()
    {
        if (wasSet)
            qputenv("HOME", earlier);
        else
            qunsetenv("HOME");
    }
    HomeWhileOpen(const HomeWhileOpen&) = delete;
    HomeWhileOpen& operator=(const HomeWhileOpen&) = delete;

private:
    QByteArray earlier;
    bool wasSet;
};

// The dialog, made in folder, which has just answered. As it is made, Qt's
// dialog looks at the working directory on the window's thread (its model
// sorts its rows before it is given a folder), and the working directory may
// lie on a mount that stopped answering: so the program's working directory
// moves to folder first. The program names every file by its whole path, and
// the working directory it was started in is remembered where it was found.
std::unique_ptr<QFileDialog> fileDialogIn(const QString& title, const QString& folder)
{
    if (::chdir(encodeBytes(folder).constData()) != 0)
        qWarning("the working directory could not move to the save dialog's folder");
    // Given its folder when made: made without one, it would ask the system
    // for the working directory's path.
    return std::make_unique<QFileDialog>(QApplication::activeWindow(), title, folder);
}

} // namespace

QString dialogNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(QString("%1 (%2)").arg(parts[i], parts[i + 1]));
    return filters.join(";;");
}

QtSaveDialog::QtSaveDialog(QString title, MessageBox& messages, QString home)
    : title(std::move(title))
    , messages(messages)
    , home(std::move(home))
{
    keepDialogSettingsInMemory();
}

std::optional<QString> QtSaveDialog::showSave(const SaveDialogSetup& setup)
{
    const std::optional<DialogFolders> folders = checkDialogFolders(
        setup.initDir.isEmpty() ? defaultDirectories() : QStringList{setup.initDir}, home);
    if (!folders)
        return std::nullopt; // Esc while the folders were asked
    if (workingFolder.isEmpty())
        workingFolder = folders->workingDirectory;
    if (!folders->notAnswered.isEmpty())
        messages.show(foldersNotAnsweredMessage(*folders));
    if (folders->opensIn.isEmpty())
        return std::nullopt;
    // Qt's dialog shows the home folder in its side panel from the moment it
    // is made: while it is open, the home folder is one that answered.
    const HomeWhileOpen dialogHome(folders->homeAnswered ? home : folders->opensIn);
    NameOnlyIconProvider icons; // outlives the dialog that uses it
    const std::unique_ptr<QFileDialog> dialog = fileDialogIn(title, folders->opensIn);
    workingDirectoryMoved = true;
    setUp(*dialog, icons, setup);
    QList<QUrl> sidePanel;
    for (const QString& folder : folders->sidePanel)
        sidePanel.append(QUrl::fromLocalFile(folder));
    dialog->setSidebarUrls(sidePanel);
    dialog->selectFile(setup.fileName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

void QtSaveDialog::setUp(QFileDialog& dialog, QFileIconProvider& icons,
                         const SaveDialogSetup& setup)
{
    // A desktop's own dialog would judge files its own way.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Only the description of each filter is shown, as the filter text gives it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(dialogNameFilters(setup.filter));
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
    if (!lastSavedDirectory.isEmpty())
        wanted.append(lastSavedDirectory);
    // The working directory (or its nearest existing ancestor once it is
    // gone), found on a worker: "" until it has been found.
    if (!workingFolder.isEmpty())
        wanted.append(workingFolder);
    else if (!workingDirectoryMoved)
        wanted.append(QString());
    return wanted;
}
