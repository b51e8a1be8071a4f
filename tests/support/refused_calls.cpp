/*
 * Installs a seccomp filter that makes chosen system calls fail with a given errno, and counts the
 * process's open descriptors. The filter is a short BPF program built from a table that maps names
 * to call numbers.
 */
#include "tests/support/refused_calls.h"

#include <QMap>

#include <cstddef>
#include <dirent.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <vector>

namespace {

#if defined(__x86_64__)
// The filter checks this audit architecture so that call numbers from another ABI are not taken
// for ours; where it is 0, refuseSystemCalls gives up.
constexpr unsigned thisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned thisArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned thisArchitecture = 0;
#endif

// The numbers of the calls the C library may use for each name.
QList<long> callNumbers(const QByteArray& name)
{
    static const QMap<QByteArray, QList<long>> numbers{
        {"fchmod", {SYS_fchmod}},
        {"fchown", {SYS_fchown}},
        {"fsync", {SYS_fsync, SYS_fdatasync}},
#ifdef SYS_rename
        {"rename", {SYS_rename, SYS_renameat, SYS_renameat2}},
#else
        {"rename", {SYS_renameat, SYS_renameat2}},
#endif
        {"ftruncate", {SYS_ftruncate}},
        {"pwrite", {SYS_pwrite64}},
        {"fsetxattr", {SYS_fsetxattr}},
        {"fremovexattr", {SYS_fremovexattr}},
        {"copy_file_range", {SYS_copy_file_range}},
        {"ioctl", {SYS_ioctl}},
    };
    return numbers.value(name);
}

sock_filter statement(unsigned short code, unsigned constant)
{
    return BPF_STMT(code, constant);
}

sock_filter jumpIfEqual(unsigned constant, unsigned char skipIfEqual, unsigned char skipOtherwise)
{
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, constant, skipIfEqual, skipOtherwise);
}

} // namespace

bool refuseSystemCalls(const QByteArrayList& names, int error)
{
    if (thisArchitecture == 0)
        return false;
    QList<long> calls;
    for (const QByteArray& name : names) {
        // An unknown name refuses nothing: the function returns before any filter is installed.
        if (callNumbers(name).isEmpty())
            return false;
        calls += callNumbers(name);
    }
    // Load the architecture; on a match, skip the kill and load the call number. Each call then
    // adds a pair: on equal it falls into its errno return, otherwise it skips over it. For
    // "fsync" that makes 4 + 2 × 2 + 1 = 9 instructions.
    std::vector<sock_filter> program{
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jumpIfEqual(thisArchitecture, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const long call : calls) {
        program.push_back(jumpIfEqual(unsigned(call), 0, 1));
        // SECCOMP_RET_ERRNO carries error in its low bits as the errno the refused call returns.
        program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | unsigned(error)));
    }
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // No-new-privs must be set for a process without CAP_SYS_ADMIN to install a filter.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

int openDescriptorCount()
{
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    int count = 0;
    // The count includes the . and .. entries and the descriptor that opendir holds.
    while (::readdir(descriptors))
        ++count;
    ::closedir(descriptors);
    return count;
}
