#pragma once

#include "files/file_failure.h"
#include "files/file_stamp.h"
#include "list_boxes/list_box.h"
#include "window_runtime/busy_work.h"

class QLabel;

// The files of one directory by bare name: no subdirectories, no dot files.
class FileListBox : public ListBox {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    // How showing a directory ended: read, or not (failure), or the wait for
    // it was left before the directory answered.
    struct Shown {
        busy::Ending ending = busy::Ending::Answered;
        FileOutcome failure;
    };

    // Shows the files of directory, read before it returns so that they can be
    // read back at once; a long read keeps the window alive and counts the
    // names read so far. A listing of the same directory that is provably
    // current (the directory is the same one, unchanged on disk since it was
    // read) is kept instead of being read again. When the directory cannot be
    // read, or the wait for it is left, the list is left empty.
    Shown setPath(const QString& directory);
    QString path() const { return shownDirectory; }
    // The names shown, as a copy that shares their bytes: it stays as it is
    // whatever the list shows later, and may be read on another thread.
    const LineList& names() const { return listing; }
    // The width of the widest name in this list's font, in pixels.
    int namesWidth() const { return listingWidth; }

private:
    void showListing(const LineList& names, int widest);
    void showProgress(qsizetype namesRead);

    QString shownDirectory;
    LineList listing;
    int listingWidth = 0;
    // The directory as it was when the listing shown was read; nothing when
    // the listing may not be current.
    std::optional<FileStamp> listingStamp;
    QLabel* progress = nullptr;
};
