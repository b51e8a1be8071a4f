/*
 * Works out where the program's installed data files are looked for and where the user's own
 * copies go, from the XDG variables, the home folder and the prefix the build names. The functions
 * without arguments read the environment and pass it to overloads that take plain strings, so the
 * rules can be run on given values. The user's folder comes first, then the system folders, then
 * the prefix's folder. makeFoldersFor makes the missing folders above a path by working back up
 * the path and then down again.
 */
#include "files/installed_data.h"

#include "files/directory_reader.h"
#include "files/name_codec.h"
#include "files/thread_check.h"

#include <cerrno>
#include <sys/stat.h>

#ifndef ZEMBRIK_INSTALLED_DATA_DIR
#error "ZEMBRIK_INSTALLED_DATA_DIR names the data folder of the install prefix"
#endif

namespace {

const QString programFolder = QStringLiteral("zembrik-transfer");

QString environment(const char* name)
{
    return decodeBytes(qgetenv(name));
}

bool isAbsolute(const QString& folder)
{
    return folder.startsWith('/');
}

QString withoutTrailingSlashes(QString folder)
{
    // The size check keeps a lone "/" from becoming empty, and "/usr/share//" becomes
    // "/usr/share".
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder;
}

// Makes folder, and first the folders above it where they are missing; 0 or
// the error of the folder that could not be made, which failed names.
int makeFolder(const QByteArray& folder, QByteArray& failed)
{
    if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    const qsizetype lastSlash = folder.lastIndexOf('/');
    // Only a missing parent leads to making parents first. Since lastSlash > 0 is required, the
    // climb stops below the root: "/a" has its slash at 0, so no parent is tried. For "/h/u/x",
    // "/h/u" is made first, then "/h/u/x" is tried again.
    if (errno == ENOENT && lastSlash > 0) {
        if (const int error = makeFolder(folder.first(lastSlash), failed))
            return error;
        if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
            return 0;
    }
    // errno is still the error of the last mkdir on this folder, since the recursive call returned
    // 0.
    failed = folder;
    return errno;
}

} // namespace

QStringList installedDataFolders()
{
    return installedDataFolders(environment("XDG_DATA_HOME"), environment("XDG_DATA_DIRS"),
                                environment("HOME"),
                                decodeBytes(QByteArrayView(ZEMBRIK_INSTALLED_DATA_DIR)));
}

QString userDataFolder()
{
    return userDataFolder(environment("XDG_DATA_HOME"), environment("HOME"));
}

QString userDataFolder(const QString& dataHome, const QString& home)
{
    if (isAbsolute(dataHome))
        return joinPath(withoutTrailingSlashes(dataHome), programFolder);
    if (isAbsolute(home))
        return joinPath(joinPath(home, ".local/share"), programFolder);
    return {};
}

QStringList installedDataFolders(const QString& dataHome, const QString& dataDirs,
                                 const QString& home, const QString& prefixDataFolder)
{
    QStringList folders;
    if (const QString userFolder = userDataFolder(dataHome, home); !userFolder.isEmpty())
        folders.append(userFolder);
    // An empty variable splits into one empty entry, which the next line drops, so unset falls
    // back to the defaults.
    QStringList systemFolders = dataDirs.split(':');
    systemFolders.removeIf([](const QString& folder) { return !isAbsolute(folder); });
    if (systemFolders.isEmpty())
        systemFolders = QStringList{"/usr/local/share", "/usr/share"};
    for (const QString& folder : std::as_const(systemFolders))
        folders.append(joinPath(withoutTrailingSlashes(folder), programFolder));
    if (isAbsolute(prefixDataFolder))
        folders.append(prefixDataFolder);
    // The first occurrence is kept, so the look-up order stays as built.
    folders.removeDuplicates();
    return folders;
}

FileOutcome makeFoldersFor(const QString& path)
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    QByteArray failed;
    if (const int error = makeFolder(encodeBytes(parentPath(path)), failed))
        return creationFailure(path, decodeBytes(failed), error);
    return std::nullopt;
}

QStringList lookupPaths(const QString& baseDirectory, const QString& fileName,
                        const QStringList& installedFolders)
{
    QStringList paths{joinPath(baseDirectory, fileName)};
    for (const QString& folder : installedFolders)
        paths.append(joinPath(folder, fileName));
    return paths;
}
