/*
 * Turns the pipe-separated filter text into the file dialog's filter form and shows a save dialog
 * over the active window.
 */
#include "platform/save_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

QString dialogNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are taken in pairs, and an unpaired last part is dropped: "Text|*.txt|All|*.*" becomes
    // "Text (*.txt);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(QString("%1 (%2)").arg(parts[i], parts[i + 1]));
    return filters.join(";;");
}

std::optional<QString> QtSaveDialog::showSave(const SaveDialogSetup& setup)
{
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Only the description of each filter is shown, as the filter text gives it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(dialogNameFilters(setup.filter));
    // An empty initDir opens the dialog in the process's current directory.
    dialog.setDirectory(setup.initDir.isEmpty() ? QDir::currentPath() : setup.initDir);
    dialog.selectFile(setup.fileName);
    // Cancelling, or accepting with no file selected, returns no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
