/*
 * Sets a file's mode through its descriptor and works out which set-ID bits it did not get, and
 * why. applyMode skips fchmod when the mode is already in place, then calls fstat again to see
 * what the system kept. Only then does it look up group membership and the group's name for the
 * explanation.
 */
#include "files/file_mode.h"

#include "files/name_codec.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t setIdBits = S_ISUID | S_ISGID;
constexpr mode_t modeBits = 07777;

bool isMemberOf(gid_t group)
{
    if (::getegid() == group)
        return true;
    // The first getgroups call gives the count; a failure (-1) becomes an empty list, so
    // membership is then denied.
    const int count = ::getgroups(0, nullptr);
    QList<gid_t> groups(std::max(count, 0));
    const int listed = count > 0 ? ::getgroups(count, groups.data()) : 0;
    return groups.first(std::max(listed, 0)).contains(group);
}

QString groupName(gid_t group)
{
    struct group entry {};
    struct group* found = nullptr;
    // Where the lookup fails or the group is unknown, the numeric id is shown instead of a name.
    QByteArray buffer(16 << 10, '\0');
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return decodeBytes(found->gr_name);
    return QString::number(group);
}

} // namespace

AppliedMode applyMode(int file, mode_t mode)
{
    // Only permission, set-ID and sticky bits are compared and set; the file-type bits are masked
    // off.
    mode &= modeBits;
    AppliedMode applied;
    struct stat now {};
    if (::fstat(file, &now) != 0) {
        applied.error = errno;
        return applied;
    }
    if ((now.st_mode & modeBits) == mode)
        return applied;
    if (::fchmod(file, mode) != 0)
        applied.error = errno;
    else if (::fstat(file, &now) != 0)
        return applied;
    // A bit is lost when it was asked for and is absent afterwards: mode 02755 with the file now
    // at 0755 gives S_ISGID.
    applied.lost.bits = mode & setIdBits & ~now.st_mode;
    if (applied.lost.bits == 0)
        return applied;
    applied.lost.error = applied.error;
    applied.lost.notOwner = applied.error == EPERM && now.st_uid != ::geteuid();
    // Set-group-ID asked of someone outside the file's group is dropped without a word.
    if (applied.error == 0 && (applied.lost.bits & S_ISGID) && !isMemberOf(now.st_gid))
        applied.lost.groupNotInIt = groupName(now.st_gid);
    return applied;
}
