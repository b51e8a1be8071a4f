/*
 * Runs the ACL command-line tools as child processes and reads a file's access-list attribute
 * directly.
 */
#include "tests/support/access_lists.h"

#include "files/name_codec.h"

#include <QProcess>

#include <sys/xattr.h>

bool runAclTool(const QString& tool, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.start(tool, arguments);
    // A timeout, a crash or a nonzero exit counts as failure, and output is then left untouched.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QByteArray accessListOf(const QString& path)
{
    QByteArray list;
    if (!runAclTool("getfacl", {"--omit-header", "--absolute-names", "--numeric", path}, &list))
        return "<getfacl failed>";
    return list;
}

bool hasOwnAccessList(const QString& path)
{
    // lgetxattr does not follow links. A null buffer of size 0 asks only for the size, which is
    // not negative when the attribute exists.
    return ::lgetxattr(encodeBytes(path).constData(), "system.posix_acl_access", nullptr, 0) >= 0;
}
