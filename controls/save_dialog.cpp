#include "controls/save_dialog.h"

#include "files/directory_reader.h"
#include "files/open_directory.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/jobs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QSettings>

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

} // namespace

QString dialogNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(QString("%1 (%2)").arg(parts[i], parts[i + 1]));
    return filters.join(";;");
}

QtSaveDialog::QtSaveDialog(QString title)
    : title(std::move(title))
{
    keepDialogSettingsInMemory();
}

std::optional<QString> QtSaveDialog::showSave(const SaveDialogSetup& setup)
{
    NameOnlyIconProvider icons; // outlives the dialog that uses it
    QFileDialog dialog(QApplication::activeWindow(), title);
    // A desktop's own dialog would judge files its own way.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Only the description of each filter is shown, as the filter text gives it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(dialogNameFilters(setup.filter));
    QStringList candidates =
        setup.initDir.isEmpty() ? defaultDirectories() : QStringList{setup.initDir};
    const std::optional<QString> start =
        firstAnsweringDirectory(candidates + QStringList{QDir::homePath(), "/"});
    if (!start)
        return std::nullopt; // Esc while the folders were asked
    dialog.setDirectory(*start);
    dialog.selectFile(setup.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtSaveDialog::rememberSavedFile(const QString& path)
{
    lastSavedDirectory = parentPath(path);
}

QStringList QtSaveDialog::defaultDirectories() const
{
    // The working directory, or its nearest existing ancestor once it is gone.
    if (lastSavedDirectory.isEmpty())
        return {workingDirectory()};
    return {lastSavedDirectory, workingDirectory()};
}

std::optional<QString> firstAnsweringDirectory(const QStringList& candidates)
{
    // Qt's dialog reads the folder it shows on the window's thread: it is only
    // given one that was just listed off that thread, in time.
    constexpr int answerWithinMs = 500;
    for (const QString& candidate : candidates) {
        auto listed = std::make_shared<std::atomic<bool>>(false);
        const jobs::Job job = jobs::start([candidate, listed] {
            DirectoryListing entries(OpenDirectory::at(candidate));
            listed->store(entries.isOpen() && entries.next());
        });
        QElapsedTimer clock;
        clock.start();
        const busy::Ending ending =
            busy::waitUntil([&] { return job.isDone() || clock.elapsed() >= answerWithinMs; });
        if (ending != busy::Ending::Answered)
            return std::nullopt;
        if (job.isDone() && listed->load())
            return candidate;
    }
    return candidates.constLast();
}
