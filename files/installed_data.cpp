#include "files/installed_data.h"

#include "files/directory_reader.h"
#include "files/name_codec.h"

#ifndef ZEMBRIK_INSTALLED_DATA_DIR
#error "ZEMBRIK_INSTALLED_DATA_DIR names the data folder of the install prefix"
#endif

namespace {

const QString programFolder = QStringLiteral("zembrik-transfer");

QString environment(const char* name)
{
    return decodeBytes(qgetenv(name));
}

} // namespace

QStringList installedDataFolders()
{
    return installedDataFolders(environment("XDG_DATA_HOME"), environment("XDG_DATA_DIRS"),
                                environment("HOME"),
                                decodeBytes(QByteArrayView(ZEMBRIK_INSTALLED_DATA_DIR)));
}

QStringList installedDataFolders(const QString& dataHome, const QString& dataDirs,
                                 const QString& home, const QString& prefixDataFolder)
{
    const auto absolute = [](const QString& folder) { return folder.startsWith('/'); };
    QStringList shareFolders;
    if (absolute(dataHome))
        shareFolders.append(dataHome);
    else if (absolute(home))
        shareFolders.append(joinPath(home, ".local/share"));
    QStringList systemFolders = dataDirs.split(':');
    systemFolders.removeIf([&](const QString& folder) { return !absolute(folder); });
    shareFolders +=
        systemFolders.isEmpty() ? QStringList{"/usr/local/share", "/usr/share"} : systemFolders;
    QStringList folders;
    for (QString folder : std::as_const(shareFolders)) {
        while (folder.size() > 1 && folder.endsWith('/'))
            folder.chop(1);
        folders.append(joinPath(folder, programFolder));
    }
    if (absolute(prefixDataFolder))
        folders.append(prefixDataFolder);
    folders.removeDuplicates();
    return folders;
}

QStringList lookupPaths(const QString& baseDirectory, const QString& fileName,
                        const QStringList& installedFolders)
{
    QStringList paths{joinPath(baseDirectory, fileName)};
    for (const QString& folder : installedFolders)
        paths.append(joinPath(folder, fileName));
    return paths;
}
