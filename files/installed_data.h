#pragma once

#include "files/file_failure.h"

#include <QString>
#include <QStringList>

// The folders that hold the installed copies of the help text and the
// project description, in the order they are looked in: the user's data
// folder ($XDG_DATA_HOME, or ~/.local/share), each of the system's data
// folders ($XDG_DATA_DIRS, or /usr/local/share and /usr/share), then the data
// folder of the prefix the program was built for; each followed by
// "zembrik-transfer". A folder named twice is looked in once.
QStringList installedDataFolders();

// The same from given values: the two variables as set (empty when unset),
// the home folder and the prefix's data folder. A relative path in a variable
// is left out, as the XDG base directory rules say, and a variable without an
// absolute path counts as unset.
QStringList installedDataFolders(const QString& dataHome, const QString& dataDirs,
                                 const QString& home, const QString& prefixDataFolder);

// The folder of the user's own copies, where the help editor saves a help
// text the base directory has none of: $XDG_DATA_HOME/zembrik-transfer, or
// ~/.local/share/zembrik-transfer; "" where neither names an absolute path.
// Where it is not "", it is the first of installedDataFolders().
QString userDataFolder();
QString userDataFolder(const QString& dataHome, const QString& home);

// Makes the folders on the way to path that are missing, such as the user's
// data folder before its first file: each with mode 0700, as the XDG base
// directory rules ask of the folders a program makes there. Folders already
// there are left as they are. Where one cannot be made, the failure says that
// no file can be created in it.
FileOutcome makeFoldersFor(const QString& path);

// Where a file of the base directory is looked for: the base directory's own
// first, then each installed copy.
QStringList lookupPaths(const QString& baseDirectory, const QString& fileName,
                        const QStringList& installedFolders);
