#include "files/replacement_file.h"

#include "files/save_companions.h"

#include <QByteArrayList>

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char accessListName[] = "system.posix_acl_access";
constexpr int mostAttributeReads = 3;

// The file system keeps no such thing, or will not let it be set here.
bool isRefusedByFileSystem(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// An attribute that cannot be kept on a new file: a file system without it,
// or one only a privileged process may set (such as file capabilities, which
// writing the file would clear anyway).
bool isAttributeThatCannotBeKept(int error)
{
    return isRefusedByFileSystem(error) || error == EACCES || error == EINVAL || error == ERANGE ||
           error == E2BIG;
}

// The value of the attribute, or nothing where it cannot be read.
std::optional<QByteArray> attributeOf(const QByteArray& path, const char* name)
{
    for (int attempt = 0; attempt < mostAttributeReads; ++attempt) {
        const ssize_t size = ::lgetxattr(path.constData(), name, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t read = ::lgetxattr(path.constData(), name, value.data(), value.size());
        if (read >= 0)
            return value.first(read);
        if (errno != ERANGE) // it grew meanwhile
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of the file's extended attributes; none where they cannot be listed.
QByteArrayList attributeNamesOf(const QByteArray& path)
{
    const ssize_t size = ::llistxattr(path.constData(), nullptr, 0);
    QByteArray names(std::max<ssize_t>(size, 0), '\0');
    const ssize_t listed =
        size > 0 ? ::llistxattr(path.constData(), names.data(), names.size()) : 0;
    QByteArrayList list = names.first(std::max<ssize_t>(listed, 0)).split('\0');
    list.removeAll(QByteArray());
    return list;
}

} // namespace

ReplacementFile::Made ReplacementFile::make(int folder, const QByteArray& target,
                                            const QByteArray& targetName,
                                            const struct stat* earlier)
{
    CreatedCompanion created =
        createSaveCompanion(folder, targetName, SaveCompanion::Replacement, earlier ? 0600 : 0666);
    if (!created.descriptor.isOpen()) {
        const bool mayNotCreate = created.error == EACCES || created.error == EPERM;
        return {.obstacle = {.error = created.error,
                             .creating = true,
                             .inPlaceWill = earlier && mayNotCreate}};
    }
    ReplacementFile file(folder, std::move(created.descriptor), created.name, target, targetName,
                         earlier);
    if (earlier) {
        std::optional<ReplacementObstacle> obstacle = file.takeOwner();
        if (!obstacle)
            obstacle = file.takeAccessList();
        if (obstacle)
            return {.obstacle = *obstacle};
    }
    return {.file = std::move(file)};
}

ReplacementFile::ReplacementFile(int folder, FileDescriptor file, QByteArray name,
                                 const QByteArray& target, const QByteArray& targetName,
                                 const struct stat* earlier)
    : folder(folder)
    , file(std::move(file))
    , name(std::move(name))
    , target(target)
    , targetName(targetName)
    , earlier(earlier ? std::optional(*earlier) : std::nullopt)
{}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : folder(other.folder)
    , file(std::move(other.file))
    , name(std::exchange(other.name, QByteArray()))
    , target(std::move(other.target))
    , targetName(std::move(other.targetName))
    , earlier(other.earlier)
    , lost(std::move(other.lost))
{}

ReplacementFile::~ReplacementFile()
{
    // Removed while still locked, so that no clean-up mistakes it for a leftover.
    if (!name.isEmpty())
        ::unlinkat(folder, name.constData(), 0);
}

// Done before the content is written: a process that may not give the new
// file the target's owner writes the target in place instead, which keeps it.
std::optional<ReplacementObstacle> ReplacementFile::takeOwner() const
{
    struct stat own {};
    if (::fstat(file.get(), &own) != 0)
        return ReplacementObstacle{.error = errno};
    if (own.st_uid == earlier->st_uid && own.st_gid == earlier->st_gid)
        return std::nullopt;
    if (::fchown(file.get(), earlier->st_uid, earlier->st_gid) == 0 || errno == ENOSYS ||
        errno == EOPNOTSUPP)
        return std::nullopt;
    return ReplacementObstacle{.error = errno, .inPlaceWill = errno == EPERM || errno == EINVAL};
}

// The target's own access list, or none: a new file takes the folder's
// default list, which may grant others what the target does not. Where the
// new file cannot carry it exactly, the target is written in place, keeping
// its own. The list sets the mode's bits; the file stays private (its mask
// empty) until the target's mode is applied, which sets the mask back.
std::optional<ReplacementObstacle> ReplacementFile::takeAccessList() const
{
    const std::optional<QByteArray> list = attributeOf(target, accessListName);
    if (!list && errno != ENODATA && !isRefusedByFileSystem(errno))
        return ReplacementObstacle{.error = errno, .inPlaceWill = true};
    if (!list) {
        if (::fremovexattr(file.get(), accessListName) == 0 || errno == ENODATA)
            return std::nullopt;
        const int error = errno;
        // Refused, yet harmless unless the new file is seen to have a list.
        if (::fgetxattr(file.get(), accessListName, nullptr, 0) < 0)
            return std::nullopt;
        return ReplacementObstacle{.error = error, .inPlaceWill = true};
    }
    if (::fsetxattr(file.get(), accessListName, list->constData(), list->size(), 0) != 0 ||
        ::fchmod(file.get(), 0600) != 0)
        return ReplacementObstacle{.error = errno, .inPlaceWill = true};
    return std::nullopt;
}

int ReplacementFile::takeAttributesAndMode()
{
    for (const QByteArray& attribute : attributeNamesOf(target)) {
        if (attribute == accessListName)
            continue;
        const std::optional<QByteArray> value = attributeOf(target, attribute.constData());
        if (value &&
            ::fsetxattr(file.get(), attribute.constData(), value->constData(), value->size(), 0) !=
                0 &&
            !isAttributeThatCannotBeKept(errno))
            return errno;
    }
    const AppliedMode applied = applyMode(file.get(), earlier->st_mode);
    if (applied.error != 0 && !isRefusedByFileSystem(applied.error))
        return applied.error;
    lost = applied.lost;
    return 0;
}

int ReplacementFile::takePlace()
{
    if (::fsync(file.get()) != 0)
        return errno;
    if (earlier) {
        if (const int error = takeAttributesAndMode())
            return error;
    }
    if (::renameat(folder, name.constData(), folder, targetName.constData()) != 0)
        return errno;
    name.clear();
    file.reset();
    syncFolder(folder);
    return 0;
}
