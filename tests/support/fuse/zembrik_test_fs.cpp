// zembrik_test_fs: a pass-through FUSE file system over a backing folder that
// can answer slowly, never, or refuse Unix modes, so that tests meet the mounts
// users have: a slow NFS server, a gone one, a failing disk, a vfat stick.
// Its command line: testFsUsage in test_fs_settings.cpp.
#include "tests/support/fuse/mount_watcher.h"
#include "tests/support/fuse/test_fs_operations.h"
#include "tests/support/fuse/test_fs_settings.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fuse_lowlevel.h>
#include <iterator>
#include <linux/fuse.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

void* initialise(fuse_conn_info* /*connection*/, fuse_config* config)
{
    config->use_ino = 1;     // the backing inode numbers: the program keys listings on them
    config->nullpath_ok = 1; // open files stay usable after they are removed
    config->hard_remove = 1; // and removing one leaves no .fuse_hidden file behind
    // No kernel caches: a change made in the backing folder shows at once.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return nullptr;
}

// Without FUSE_PARALLEL_DIROPS the kernel takes the lookups and listings of one
// folder one at a time, so a request held for good would hold up every other
// in its folder too: a dead folder would take its parent with it. libfuse 3.14
// never passes the flag on (later versions do), so this daemon sets it in its
// answer to the kernel's FUSE_INIT request itself.
std::atomic<uint64_t> pendingInit{0};

ssize_t readRequest(int device, void* buffer, size_t size, void* /*userdata*/)
{
    const ssize_t count = ::read(device, buffer, size);
    const auto* header = static_cast<const fuse_in_header*>(buffer);
    if (count >= static_cast<ssize_t>(sizeof(fuse_in_header)) && header->opcode == FUSE_INIT)
        pendingInit = header->unique;
    return count;
}

ssize_t writeAnswer(int device, iovec* parts, int count, void* /*userdata*/)
{
    // libfuse's answer may be shorter than this system's fuse_init_out; flags
    // lies early in both.
    constexpr size_t flagsEnd = offsetof(fuse_init_out, flags) + sizeof(fuse_init_out::flags);
    if (count >= 2 && pendingInit != 0 && parts[1].iov_len >= flagsEnd) {
        const auto* header = static_cast<const fuse_out_header*>(parts[0].iov_base);
        if (header->unique == pendingInit && header->error == 0) {
            static_cast<fuse_init_out*>(parts[1].iov_base)->flags |= FUSE_PARALLEL_DIROPS;
            pendingInit = 0;
        }
    }
    return ::writev(device, parts, count);
}

int serve(fuse* fileSystem, const std::string& mountPoint)
{
    if (fuse_mount(fileSystem, mountPoint.c_str()) != 0)
        return 1;
    detachWhenThisProcessEnds(mountPoint); // mounting started no thread
    fuse_session* session = fuse_get_session(fileSystem);
    const fuse_custom_io io{writeAnswer, readRequest, nullptr, nullptr};
    fuse_session_custom_io(session, &io, fuse_session_fd(session));
    fuse_set_signal_handlers(session);
    // Every request held for good holds a thread; the others need their own.
    fuse_loop_config* loop = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(loop, 100000);
    const int status = fuse_loop_mt(fileSystem, loop);
    fuse_loop_cfg_destroy(loop);
    fuse_remove_signal_handlers(session);
    fuse_unmount(fileSystem);
    return status == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // A test that crashes must not leave its file system behind.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    static TestFsSettings settings;
    if (!parseTestFsArguments(argc, argv, settings)) {
        std::fputs(testFsUsage, stderr);
        return 2;
    }
    ::umask(0); // the kernel has applied the caller's umask already
    std::string options = "default_permissions,fsname=zembrik_test_fs,subtype=zembrik_test_fs";
    if (::geteuid() == 0)
        options += ",allow_other"; // so that a test's child dropped to nobody can use it
    const char* optionArguments[] = {argv[0], "-o", options.c_str()};
    fuse_args arguments = FUSE_ARGS_INIT(static_cast<int>(std::size(optionArguments)),
                                         const_cast<char**>(optionArguments));
    fuse_operations table = testFsOperations(settings);
    table.init = initialise;
    fuse* fileSystem = fuse_new(&arguments, &table, sizeof table, nullptr);
    const int status = fileSystem == nullptr ? 1 : serve(fileSystem, settings.mountPoint);
    if (fileSystem != nullptr)
        fuse_destroy(fileSystem);
    fuse_opt_free_args(&arguments);
    return status;
}
