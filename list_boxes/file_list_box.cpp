#include "list_boxes/file_list_box.h"

#include "files/file_names.h"
#include "list_boxes/line_widths.h"
#include "window_runtime/busy_work.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>

#include <utility>

namespace {

struct MeasuredNames {
    FileResult<FileNames> names;
    int widest = 0; // in the list's font, in pixels
};

// Runs on a worker: the names are measured where they are read, so that the
// window's thread does nothing for each name.
MeasuredNames readAndMeasure(const QString& directory, const QFont& font,
                             std::atomic<qsizetype>* namesRead)
{
    // Widths need no order: they are measured on another core beside the
    // reading, and the widest laid out there while the names are sorted.
    WidestLines lines(font);
    int widest = 0;
    MeasuredNames read{readFileNames(
        directory, namesRead, [&](const LineList& batch) { lines.add(batch); },
        [&] { widest = lines.widest(); })};
    read.widest = widest;
    return read;
}

} // namespace

FileListBox::FileListBox(QWidget* parent)
    : ListBox(parent)
{}

FileListBox::Shown FileListBox::setPath(const QString& directory)
{
    // The listing kept is checked on the worker too: its stamp is a call to
    // the file system, which may not answer.
    const std::optional<FileStamp> kept =
        directory == shownDirectory ? listingStamp : std::optional<FileStamp>();
    using Read = std::optional<MeasuredNames>; // nothing: the listing kept is current
    // A read of this directory still under way, also one whose wait was left,
    // is joined: a folder that never answers holds one thread, not one per click.
    const QFont measuredIn = fontForWorker(font());
    const QString key = "names\n" + directory + '\n' + measuredIn.key() +
                        (kept ? "\nkept by " + QString::number(quintptr(this)) : QString());
    busy::Waited<Read> read = busy::awaitRead<Read>(
        key,
        [directory, kept, font = measuredIn](std::atomic<qsizetype>& namesRead) -> Read {
            if (kept && fileStamp(directory) == *kept)
                return std::nullopt;
            return readAndMeasure(directory, font, &namesRead);
        },
        [this](qsizetype namesRead) { showProgress(namesRead); });
    if (progress)
        progress->hide();
    if (read.answered() && !*read.result)
        return {};
    shownDirectory = directory;
    listingStamp.reset();
    if (!read.answered() || !(*read.result)->names.ok()) {
        showListing({}, 0);
        return {read.ending, read.answered() ? (*read.result)->names.failure() : FileOutcome()};
    }
    const FileNames& files = (*read.result)->names.value();
    if (files.stampIsReliable)
        listingStamp = files.stamp;
    showListing(files.names, (*read.result)->widest);
    return {};
}

void FileListBox::showListing(const LineList& names, int widest)
{
    letGoOfLines(LineChain(std::exchange(listing, names)));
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
    progress->setText(QCoreApplication::translate("FileListBox", "Reading %1 names…")
                          .arg(QLocale().toString(namesRead)));
    progress->adjustSize();
    progress->move(2, 2);
    progress->show();
    progress->repaint();
}
