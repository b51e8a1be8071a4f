#include "platform/file_list_box.h"

#include "files/file_names.h"
#include "platform/busy_work.h"

#include <QLabel>
#include <QLocale>

FileListBox::FileListBox(QWidget* parent)
    : ListBox(parent)
{}

FileOutcome FileListBox::setPath(const QString& directory)
{
    if (directory == shownDirectory && listingStamp && fileStamp(directory) == *listingStamp)
        return std::nullopt;
    shownDirectory = directory;
    listingStamp.reset();
    std::optional<FileResult<FileNames>> read;
    std::atomic<qsizetype> namesRead = 0;
    busy::run([&] { read.emplace(readFileNames(directory, &namesRead)); },
              [&] { showProgress(namesRead.load(std::memory_order_relaxed)); });
    if (progress)
        progress->hide();
    if (!read->ok()) {
        replaceAll({});
        return read->failure();
    }
    FileNames files = std::move(*read).value();
    if (files.stampIsReliable)
        listingStamp = files.stamp;
    replaceAll(std::move(files.names));
    return std::nullopt;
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
