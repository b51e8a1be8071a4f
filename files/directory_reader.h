#pragma once

#include <QString>
#include <QStringList>

// Puts directory names in display order, as file names are put (see
// sortForDisplay in files/file_names.h).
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
