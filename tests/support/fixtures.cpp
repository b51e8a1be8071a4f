#include "tests/support/fixtures.h"

#include "files/name_codec.h"
#include "window_runtime/jobs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <grp.h>
#include <iterator>
#include <pthread.h>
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

namespace {

// A forked child has only the thread that forked it. A worker of this
// process still at work may hold a lock (the allocator's, the font
// library's) that the child would then wait on for ever, so the child is made
// once the workers are done, or after ten seconds (a worker stuck on a mount
// that never answers holds no such lock).
void waitUntilWorkersAreDone()
{
    QElapsedTimer waited;
    waited.start();
    while (jobs::unfinished() > 0 && waited.elapsed() < 10'000) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        else
            QThread::msleep(10);
    }
}

// The child holds copies of this process's windows. Painting them would hand
// work to Qt's painting threads, which a forked child does not have: it
// would wait for them for ever. Hidden, they are not painted.
void hideInheritedWindows()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
}

// The threads of this process besides the one asking.
int otherThreads()
{
    std::error_code failed;
    const std::filesystem::directory_iterator tasks("/proc/self/task", failed);
    return failed ? 0 : static_cast<int>(std::distance(tasks, {})) - 1;
}

// Only under ThreadSanitizer (GCC 12's): it knows a thread by its pthread_t
// and still counts the parent's other threads (QtTest's watchdog) as running
// in the child. A thread the child makes on a stack one of them left behind
// gets the same pthread_t, and joining it ends the child ("dup thread with
// used id"). Threads that take those stacks first, and never end, keep the
// work's threads off them.
void occupyInheritedStacks([[maybe_unused]] int inheritedThreads)
{
#ifdef __SANITIZE_THREAD__
    for (int made = 0; made < inheritedThreads; ++made) {
        pthread_t holder{};
        ::pthread_create(
            &holder, nullptr,
            [](void*) -> void* {
                for (;;)
                    ::pause();
            },
            nullptr);
    }
#endif
}

} // namespace

int runInChild(const std::function<int()>& work)
{
    waitUntilWorkersAreDone();
    const int inheritedThreads = otherThreads();
    const pid_t child = ::fork();
    if (child == 0) {
        occupyInheritedStacks(inheritedThreads);
        hideInheritedWindows();
        ::_exit(work());
    }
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
