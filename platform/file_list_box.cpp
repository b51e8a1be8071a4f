#include "platform/file_list_box.h"

#include "files/file_names.h"
#include "platform/busy_work.h"

#include <QLabel>
#include <QLocale>

FileListBox::FileListBox(QWidget* parent)
    : ListBox(parent)
{}

FileListBox::Shown FileListBox::setPath(const QString& directory)
{
    // The listing kept is checked on the worker too: its stamp is a call to
    // the file system, which may not answer.
    const std::optional<FileStamp> kept =
        directory == shownDirectory ? listingStamp : std::optional<FileStamp>();
    auto namesRead = std::make_shared<std::atomic<qsizetype>>(0);
    using Read = std::optional<FileResult<FileNames>>; // nothing: the listing kept is current
    busy::Waited<Read> read = busy::await<Read>(
        [directory, kept, namesRead]() -> Read {
            if (kept && fileStamp(directory) == *kept)
                return std::nullopt;
            return readFileNames(directory, namesRead.get());
        },
        [this, namesRead] { showProgress(namesRead->load(std::memory_order_relaxed)); });
    if (progress)
        progress->hide();
    if (read.answered() && !*read.result)
        return {};
    shownDirectory = directory;
    listingStamp.reset();
    if (!read.answered() || !(*read.result)->ok()) {
        replaceAll({});
        return {read.ending, read.answered() ? (*read.result)->failure() : FileOutcome()};
    }
    FileNames files = std::move(**read.result).value();
    if (files.stampIsReliable)
        listingStamp = files.stamp;
    replaceAll(std::move(files.names));
    return {};
}

void FileListBox::showProgress(qsizetype namesRead)
{
    if (!progress) {
        progress = new QLabel(viewport());
        progress->setAutoFillBackground(true);
        progress->setMargin(2);
    }
    progress->setText(QString("Reading %1 names…").arg(QLocale().toString(namesRead)));
    progress->adjustSize();
    progress->move(2, 2);
    progress->show();
    progress->repaint();
}
