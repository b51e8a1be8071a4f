#include "platform/file_list_box.h"

#include "files/directory_reader.h"

bool FileListBox::setPath(const QString& directory, QString* error)
{
    shownDirectory = directory;
    DirectoryContents contents = readDirectory(directory, DirectoryPart::Files);
    if (!contents.readable && error)
        *error = contents.error;
    replaceAll(std::move(contents.files));
    return contents.readable;
}
