#include "platform/file_list_box.h"

#include "files/directory_reader.h"

FileOutcome FileListBox::setPath(const QString& directory)
{
    shownDirectory = directory;
    DirectoryContents contents = readDirectory(directory, DirectoryPart::Files);
    replaceAll(LineList::fromStrings(contents.files));
    return contents.failure;
}
