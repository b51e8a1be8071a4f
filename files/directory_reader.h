#pragma once

#include "files/file_failure.h"

#include <QString>
#include <QStringList>

// The entries of one directory, read in one pass straight from the file system
// so that no name is skipped, whatever bytes it holds.
struct DirectoryContents {
    FileOutcome failure;     // why the directory could not be read
    QStringList files;       // when files were asked for
    QStringList directories; // when directories were asked for
};

enum class DirectoryPart { Files, Directories };

// Reads the files or the subdirectories of the directory at path. Names
// starting with a dot are left out, except keptHiddenDirectory, a dot directory
// that must stay visible. The list is in display order: case-insensitive by
// name, ties by exact comparison.
//
// A link counts as what it points to. A link whose target cannot be checked
// (it dangles, loops, or lies in a directory the user may list but not enter)
// is taken as what it is, a link, and so belongs to the files: for every user
// alike, a name is shown as a directory only when it is known to be one.
DirectoryContents readDirectory(const QString& path, DirectoryPart wanted,
                                const QString& keptHiddenDirectory = {});

void sortForDisplay(QStringList& names);

// The directory the program starts in. When the process's working directory
// has been removed, path is its nearest existing ancestor and removedDirectory
// names the directory that is gone.
struct StartDirectory {
    QString path;
    QString removedDirectory;
    bool workingDirectoryRemoved = false;
};
StartDirectory findStartDirectory();

// The process's working directory, byte for byte, or its nearest existing
// ancestor when it has been removed.
QString workingDirectory();

// Joins a directory and a name with one separator.
QString joinPath(const QString& directory, const QString& name);
// The directory part of a path: "/a/b" for "/a/b/c", "/" for "/a".
QString parentPath(const QString& path);
