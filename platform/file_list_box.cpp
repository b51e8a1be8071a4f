/*
 * Lists a directory's file names in the list box, reading and measuring them on a worker through
 * busy::run while the second callback shows a running count of names read. setPath skips the read
 * when the directory and its stamp are unchanged, and on failure empties the list and returns the
 * failure.
 */
#include "platform/file_list_box.h"

#include "files/file_names.h"
#include "platform/busy_work.h"
#include "platform/line_widths.h"

#include <QLabel>
#include <QLocale>

FileListBox::FileListBox(QWidget* parent)
    : ListBox(parent)
{}

FileOutcome FileListBox::setPath(const QString& directory)
{
    // The directory is read again unless a stamp kept from its last read still matches. A listing
    // whose stamp was unreliable leaves listingStamp empty, so that directory is always reread.
    if (directory == shownDirectory && listingStamp && fileStamp(directory) == *listingStamp)
        return std::nullopt;
    shownDirectory = directory;
    listingStamp.reset();
    std::optional<FileResult<FileNames>> read;
    int widest = 0;
    std::atomic<qsizetype> namesRead = 0;
    // The names are measured where they are read, so that the window's thread
    // does nothing for each name.
    busy::run(
        [&, directory, font = fontForWorker(font())] {
            read.emplace(readFileNames(directory, &namesRead));
            if (read->ok())
                widest = LineWidths(font).widest(read->value().names);
        },
        [&] { showProgress(namesRead.load(std::memory_order_relaxed)); });
    if (progress)
        progress->hide();
    if (!read->ok()) {
        showListing({}, 0);
        return read->failure();
    }
    const FileNames& files = read->value();
    if (files.stampIsReliable)
        listingStamp = files.stamp;
    showListing(files.names, widest);
    return std::nullopt;
}

void FileListBox::showListing(const LineList& names, int widest)
{
    listing = names;
    listingWidth = widest;
    replaceAll(names, widest);
}

void FileListBox::showProgress(qsizetype namesRead)
{
    if (!progress) {
        progress = new QLabel(viewport());
        progress->setAutoFillBackground(true);
        progress->setMargin(2);
    }
    // The count is grouped in the user's locale, so 12345 shows as "12,345" in English; repaint()
    // paints the label at once rather than waiting for a later update.
    progress->setText(QString("Reading %1 names…").arg(QLocale().toString(namesRead)));
    progress->adjustSize();
    progress->move(2, 2);
    progress->show();
    progress->repaint();
}
