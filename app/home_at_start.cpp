#include "app/home_at_start.h"

#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

// Shared with the thread that looks, which may never come back.
struct Look {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
};

bool answersWithin(const QByteArray& folder, std::chrono::milliseconds within)
{
    auto look = std::make_shared<Look>();
    try {
        std::thread([look, folder] {
            struct stat info {};
            ::stat(folder.constData(), &info); // an answer of any kind will do
            const std::lock_guard held(look->lock);
            look->done = true;
            look->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false; // no thread: the folder is not looked at here either
    }
    std::unique_lock held(look->lock);
    return look->answered.wait_for(held, within, [&] { return look->done; });
}

} // namespace

bool keepHomeOnlyWhereItAnswers(std::chrono::milliseconds within)
{
    const QByteArray home = qgetenv("HOME");
    if (home.isEmpty() || answersWithin(home, within))
        return true;
    qputenv("HOME", "/dev/null");
    return false;
}
