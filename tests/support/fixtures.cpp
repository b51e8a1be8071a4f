#include "tests/support/fixtures.h"

#include "files/name_codec.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

void writeRawFile(const QByteArray& path, const QByteArray& content)
{
    std::FILE* file = std::fopen(path.constData(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + path.toStdString());
    std::fwrite(content.constData(), 1, content.size(), file);
    std::fclose(file);
}

void writeFile(const QString& path, const QByteArray& content)
{
    writeRawFile(encodeBytes(path), content);
}

QByteArray readFile(const QString& path)
{
    std::FILE* file = std::fopen(encodeBytes(path).constData(), "rb");
    if (!file)
        return "<unreadable>";
    QByteArray content;
    char chunk[4096];
    while (const size_t count = std::fread(chunk, 1, sizeof chunk, file))
        content.append(chunk, static_cast<qsizetype>(count));
    std::fclose(file);
    return content;
}

QList<QByteArray> directoryEntries(const QString& path)
{
    QList<QByteArray> names;
    DIR* directory = ::opendir(encodeBytes(path).constData());
    if (!directory)
        return names;
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

void removeTree(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(encodeBytes(path).toStdString(), ignored);
}

FileSizeLimit::FileSizeLimit(long long limit)
{
    rlimit current{};
    getrlimit(RLIMIT_FSIZE, &current);
    previousSoft = static_cast<long long>(current.rlim_cur);
    previousHard = static_cast<long long>(current.rlim_max);
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = current;
    limited.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    const rlimit restored{static_cast<rlim_t>(previousSoft), static_cast<rlim_t>(previousHard)};
    setrlimit(RLIMIT_FSIZE, &restored);
    std::signal(SIGXFSZ, previousHandler);
}

int runInChild(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1000;
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

int runAsUnprivileged(const std::function<int()>& work)
{
    return runInChild([&] {
        if (runningAsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(unprivilegedUser) != 0 ||
                                ::setuid(unprivilegedUser) != 0))
            return 125;
        return work();
    });
}

bool handToUnprivilegedUser(const QString& path)
{
    if (!runningAsRoot())
        return ::access(encodeBytes(path).constData(), F_OK) == 0;
    return ::chown(encodeBytes(path).constData(), unprivilegedUser, unprivilegedUser) == 0;
}
