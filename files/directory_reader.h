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
DirectoryContents readDirectory(const QString& path, DirectoryPart wanted,
                                const QString& keptHiddenDirectory = {});

void sortForDisplay(QStringList& names);

// The process's working directory, byte for byte.
QString workingDirectory();

// Joins a directory and a name with one separator.
QString joinPath(const QString& directory, const QString& name);
