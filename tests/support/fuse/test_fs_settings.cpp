#define FUSE_USE_VERSION 312
#include "tests/support/fuse/test_fs_settings.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fuse.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

const char* const testFsUsage = R"(Usage: zembrik_test_fs [OPTION]... BACKING MOUNTPOINT
Mounts the folder BACKING on MOUNTPOINT, passing every request through, except:
  --slow=PATH        opening the folder PATH and reading it each answer after the delay
  --delay=MS         that delay in milliseconds (3000 unless given)
  --never=PATH       no request on PATH or anything below it is ever answered
  --never-read=PATH  PATH can be looked up and opened, but read() is never answered
  --slow-writes=PATH  each write to a file at or below PATH answers after the delay
  --hold-writes=FILE  writes wait while FILE (in the backing folder) exists
  --record=LOG        notes each create, write, fsync and fsyncdir with its
                     path in the file LOG, one a line, in the order answered
  --refuse-modes=ENOSYS|EPERM|EOPNOTSUPP
                     chmod, chown and setting or removing extended attributes fail
                     with that error, and no file shows extended attributes
PATHs are relative to the mount root; each option but --delay may be repeated.
Runs in the foreground until it is killed or unmounted; dies with its parent.
)";

namespace {

// "/a/b/" and "a/b" both become "a/b"; the root is "".
std::string relativePath(const char* path)
{
    const std::string text(path);
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of('/') - first + 1);
}

bool isAtOrBelow(const std::string& path, const std::string& top)
{
    return top.empty() || path == top ||
           (path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
            path[top.size()] == '/');
}

bool parseRefusal(const std::string& name, int& error)
{
    static const std::map<std::string, int> errors{
        {"ENOSYS", ENOSYS}, {"EPERM", EPERM}, {"EOPNOTSUPP", EOPNOTSUPP}};
    const auto found = errors.find(name);
    if (found == errors.end())
        return false;
    error = found->second;
    return true;
}

bool parseDelay(const std::string& text, int& delayMs)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > INT_MAX)
        return false;
    delayMs = static_cast<int>(value);
    return true;
}

// One --name=value argument; false when it is not one of ours or is malformed.
bool parseOption(const std::string& argument, TestFsSettings& settings)
{
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
    if (equals == std::string::npos)
        return false;
    if (name == "--slow")
        settings.slow.push_back(relativePath(value.c_str()));
    else if (name == "--never")
        settings.never.push_back(relativePath(value.c_str()));
    else if (name == "--never-read")
        settings.neverRead.push_back(relativePath(value.c_str()));
    else if (name == "--slow-writes")
        settings.slowWrites.push_back(relativePath(value.c_str()));
    else if (name == "--hold-writes")
        settings.holdWritesWhile = relativePath(value.c_str());
    else if (name == "--record")
        settings.record = value;
    else if (name == "--delay")
        return parseDelay(value, settings.delayMs);
    else if (name == "--refuse-modes")
        return parseRefusal(value, settings.refuseModes);
    else
        return false;
    return true;
}

bool matchesAny(const std::vector<std::string>& tops, const char* path, bool orBelow)
{
    if (path == nullptr) // a file removed while open is no longer anywhere
        return false;
    const std::string relative = relativePath(path);
    for (const std::string& top : tops) {
        if (orBelow ? isAtOrBelow(relative, top) : relative == top)
            return true;
    }
    return false;
}

} // namespace

bool parseTestFsArguments(int argc, char* argv[], TestFsSettings& settings)
{
    std::vector<std::string> places;
    for (int index = 1; index < argc; ++index) {
        const std::string argument(argv[index]);
        if (argument.rfind("--", 0) != 0) {
            places.push_back(argument);
        } else if (!parseOption(argument, settings)) {
            std::fprintf(stderr, "zembrik_test_fs: not understood: %s\n", argument.c_str());
            return false;
        }
    }
    if (places.size() != 2) {
        std::fprintf(stderr, "zembrik_test_fs: give a backing folder and a mount point\n");
        return false;
    }
    char* backing = ::realpath(places[0].c_str(), nullptr);
    if (backing == nullptr) {
        std::fprintf(stderr, "zembrik_test_fs: %s: %s\n", places[0].c_str(), std::strerror(errno));
        return false;
    }
    settings.backing = backing;
    std::free(backing);
    settings.mountPoint = places[1];
    return true;
}

bool TestFsSettings::holdIfDead(const char* path) const
{
    return matchesAny(never, path, true) && holdUntilInterrupted();
}

bool TestFsSettings::readsNever(const char* path) const
{
    return matchesAny(neverRead, path, false);
}

bool TestFsSettings::listsSlowly(const char* path) const
{
    return matchesAny(slow, path, false);
}

void TestFsSettings::delay() const
{
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

void TestFsSettings::holdWrite(const std::string& path) const
{
    if (matchesAny(slowWrites, path.c_str(), true))
        delay();
    const std::string hold = backing + '/' + holdWritesWhile;
    while (!holdWritesWhile.empty() && ::access(hold.c_str(), F_OK) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TestFsSettings::note(const char* request, const std::string& path) const
{
    if (record.empty())
        return;
    static std::mutex lock;
    const std::lock_guard held(lock);
    const std::string line = std::string(request) + ' ' + relativePath(path.c_str()) + '\n';
    const int log = ::open(record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(log, line.data(), line.size());
    ::close(log);
}

// Killing the daemon closes /dev/fuse, and the kernel fails every caller still
// waiting. An ordinary unmount ends the loop, which cancels this thread.
bool holdUntilInterrupted()
{
    while (fuse_interrupted() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
}
