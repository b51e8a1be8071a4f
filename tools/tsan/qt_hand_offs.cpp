// Linked into every program of a ThreadSanitizer build (ZEMBRIK_TSAN) and
// nowhere else. Debian's Qt is built without ThreadSanitizer, so the futexes
// under QSemaphore and QThreadPool's queue are invisible to it: Qt Gui's own
// image conversions and smooth scaling hand rows to QThreadPool's threads and
// wait for them on a QSemaphore, and every such hand-over looked like a race
// (the pool's thread frees what the window's thread made; it writes rows the
// window's thread reads afterwards). These definitions take the place of
// Qt Core's exported ones for every caller, Qt Gui included, tell
// ThreadSanitizer what each one orders, and call Qt's own.
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <dlfcn.h>
#include <functional>
#include <sanitizer/tsan_interface.h>
#include <utility>

namespace {

// Qt Core's own definition of a function defined here as well.
template <typename Function> Function qtCoreOwn(const char* mangledName)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, mangledName));
}

// Stands for the mutex of the pool's queue: start() holds it while it queues
// a task, and the pool's thread holds it to take the task off the queue.
char poolQueue = 0;

} // namespace

// A task that first takes over, in ThreadSanitizer's eyes, all that its
// starter did before queuing it. (Qt's own wrapper of a std::function would
// read the function before any code of ours on the pool's thread could run.)
// In a named namespace, so that its frames show under its full name, which
// tools/tsan.supp names.
namespace tsanQtHandOffs {

class HandedOverTask : public QRunnable {
public:
    explicit HandedOverTask(std::function<void()> work)
        : work(std::move(work))
    {}
    void run() override
    {
        __tsan_acquire(&poolQueue);
        work();
    }

private:
    std::function<void()> work;
};

} // namespace tsanQtHandOffs

void QSemaphore::release(int n)
{
    static const auto own = qtCoreOwn<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    own(this, n);
}

void QSemaphore::acquire(int n)
{
    static const auto own = qtCoreOwn<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7acquireEi");
    own(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static const auto own = qtCoreOwn<bool (*)(QSemaphore*, int)>("_ZN10QSemaphore10tryAcquireEi");
    const bool acquired = own(this, n);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static const auto own =
        qtCoreOwn<bool (*)(QSemaphore*, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    const bool acquired = own(this, n, timeout);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    static const auto own =
        qtCoreOwn<void (*)(QThreadPool*, QRunnable*, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    // One thread in the pool, kept for good: the pool's threads take turns
    // on its lists of waiting and expired threads under that futex too, with
    // no call of Qt's left between them to tell ThreadSanitizer so. Only Qt
    // Gui uses this pool, and the window's thread waits for it either way.
    static const bool oneThread = [this] {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(oneThread);
    auto* task = new tsanQtHandOffs::HandedOverTask(std::move(functionToRun));
    __tsan_release(&poolQueue);
    own(this, task, priority);
    // Also what start() itself did to queue it (Qt releases the queue's
    // mutex only after that).
    __tsan_release(&poolQueue);
}
