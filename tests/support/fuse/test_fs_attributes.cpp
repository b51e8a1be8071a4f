// The extended attribute requests of zembrik_test_fs: passed to the backing
// folder, or refused as a file system without Unix modes refuses them.
#include "tests/support/fuse/test_fs_requests.h"

#include <cerrno>
#include <sys/xattr.h>

namespace {

int setAttribute(const char* path, const char* name, const char* value, size_t size, int flags)
{
    if (testFsSettings().holdIfDead(path))
        return -EINTR;
    if (testFsSettings().refuseModes != 0)
        return -testFsSettings().refuseModes;
    return outcome(::lsetxattr(backingPath(path).c_str(), name, value, size, flags));
}

int removeAttribute(const char* path, const char* name)
{
    if (testFsSettings().holdIfDead(path))
        return -EINTR;
    if (testFsSettings().refuseModes != 0)
        return -testFsSettings().refuseModes;
    return outcome(::lremovexattr(backingPath(path).c_str(), name));
}

int getAttribute(const char* path, const char* name, char* value, size_t size)
{
    if (testFsSettings().holdIfDead(path))
        return -EINTR;
    if (testFsSettings().refuseModes != 0)
        return -ENODATA;
    return outcome(::lgetxattr(backingPath(path).c_str(), name, value, size));
}

int listAttributes(const char* path, char* names, size_t size)
{
    if (testFsSettings().holdIfDead(path))
        return -EINTR;
    if (testFsSettings().refuseModes != 0)
        return 0;
    return outcome(::llistxattr(backingPath(path).c_str(), names, size));
}

} // namespace

void addAttributeRequests(fuse_operations& table)
{
    table.setxattr = setAttribute;
    table.removexattr = removeAttribute;
    table.getxattr = getAttribute;
    table.listxattr = listAttributes;
}
