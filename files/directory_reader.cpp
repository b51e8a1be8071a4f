/*
 * Finds where the program starts and sorts directory names for display, beside small path helpers.
 * findStartDirectory first asks the standard library for the working directory. When that fails,
 * it reads the kernel's link, or else the PWD variable, strips a trailing " (deleted)" from a
 * missing directory and climbs to its nearest existing ancestor. workingDirectory repeats that
 * whole search on each call.
 */
#include "files/directory_reader.h"

#include "files/file_failure.h"
#include "files/file_names.h"
#include "files/name_codec.h"
#include "files/open_directory.h"
#include "files/thread_check.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Converts through LineList so that these names get the same ordering as file names.
void sortForDisplay(QStringList& names)
{
    LineList list = LineList::fromStrings(names);
    sortForDisplay(list);
    names = list.toStrings();
}

namespace {

// What the kernel calls the working directory; for one that was removed, its
// former path followed by " (deleted)".
QByteArray kernelWorkingDirectoryName()
{
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/cwd", buffer.data(), buffer.size());
    // A length that fills the whole buffer may be cut short, so it counts as no name.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    return QByteArray(buffer.data(), length);
}

bool existsAsDirectory(const QString& path)
{
    struct stat info {};
    if (::stat(encodeBytes(path).constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return !isGoneError(errno); // there, but cannot be checked
}

QString nearestExistingAncestor(const QString& path)
{
    QString ancestor = parentPath(path);
    // The climb ends at "/" even when "/" cannot be checked.
    while (ancestor != "/" && !existsAsDirectory(ancestor))
        ancestor = parentPath(ancestor);
    return ancestor;
}

} // namespace

StartDirectory findStartDirectory()
{
    ZEMBRIK_OFF_WINDOW_THREAD();
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    StartDirectory start;
    if (!error) {
        start.path = decodeBytes(current.native());
        return start;
    }
    static const QByteArray removedMark = " (deleted)";
    QByteArray named = kernelWorkingDirectoryName();
    // Anything but an absolute path, such as the empty result of a failed readlink, falls through
    // to PWD.
    if (!named.startsWith('/')) {
        // Without /proc, the shell's record of where it started the program
        // is all that tells where the removed directory was.
        const QByteArray recorded = qgetenv("PWD");
        if (!recorded.startsWith('/')) {
            start.path = "/";
            start.workingDirectoryRemoved = true; // and nothing tells where it was
            return start;
        }
        named = recorded + removedMark;
    }
    start.path = decodeBytes(named);
    // A directory that exists under a name ending in the mark is kept as it is; the mark is
    // stripped only when that path is missing.
    if (existsAsDirectory(start.path) || !named.endsWith(removedMark))
        return start;
    start.removedDirectory = decodeBytes(named.chopped(removedMark.size()));
    // For "/a/b (deleted)", removedDirectory is "/a/b" and path is "/a" when "/a" still exists.
    start.path = nearestExistingAncestor(start.removedDirectory);
    start.workingDirectoryRemoved = true;
    return start;
}

QString workingDirectory()
{
    return findStartDirectory().path;
}

QString joinPath(const QString& directory, const QString& name)
{
    if (directory.endsWith('/'))
        return directory + name;
    return directory + '/' + name;
}

QString parentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A path with no slash also gives "/", because slash is then -1.
    return slash <= 0 ? QString("/") : path.left(slash);
}
