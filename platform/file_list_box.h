#pragma once

#include "files/file_failure.h"
#include "platform/list_box.h"

// The files of one directory by bare name: no subdirectories, no dot files.
class FileListBox : public ListBox {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr)
        : ListBox(parent)
    {}

    // Shows the files of directory, read synchronously so that they can be read
    // back at once. When the directory cannot be read the list is left empty.
    FileOutcome setPath(const QString& directory);
    QString path() const { return shownDirectory; }

private:
    QString shownDirectory;
};
