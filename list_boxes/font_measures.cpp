#include "list_boxes/font_measures.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QThread>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <shared_mutex>
#include <unistd.h>

namespace {

constexpr int unitsPerPixel = 64;

// A font loaded on the measuring thread, and the advances measured in it.
struct KeptFont {
    explicit KeptFont(const QFont& given)
        : font(given)
        , metrics(font)
    {}

    qint32 advanceOf(char32_t character)
    {
        if (const auto known = advances.constFind(character); known != advances.cend())
            return *known;
        const qreal pixels = metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
        const auto units = static_cast<qint32>(std::ceil(pixels * unitsPerPixel));
        advances.insert(character, units);
        return units;
    }

    QFont font;
    QFontMetricsF metrics;
    QHash<char32_t, qint32> advances;
};

// The fonts of one thread, by their key. Used on that thread only.
class KeptFonts {
public:
    KeptFont& of(const QFont& font)
    {
        const QString key = font.key() + (font.kerning() ? "/k" : "/-");
        auto kept = fonts.find(key);
        if (kept == fonts.end()) {
            // A copy that shares no data with the caller's, whose engines
            // belong to the thread that used it last.
            QFont own = font;
            own.setKerning(!font.kerning());
            own.setKerning(font.kerning());
            kept = fonts.emplace(key, std::make_shared<KeptFont>(own));
        }
        return **kept;
    }

private:
    QHash<QString, std::shared_ptr<KeptFont>> fonts;
};

// A process forked without exec keeps only the thread that forked it. Had
// another thread of the parent been inside the font library at that moment,
// holding one of its locks, the child would wait for that lock for ever the
// first time it measures or paints text. So all measuring is done under this
// gate, shared, and a fork waits (see holdMeasuresDuringFork) until no thread
// measures: the child starts with every font lock free. The child is given
// a gate of its own: its copy of the parent's was locked by the forking thread
// under the parent's thread id, and is let alone.
std::atomic<std::shared_mutex*> gate = new std::shared_mutex;

std::shared_mutex& measuresGate()
{
    return *gate.load(std::memory_order_acquire);
}

void holdMeasures()
{
    measuresGate().lock();
}

void releaseMeasures()
{
    measuresGate().unlock();
}

void openNewGate()
{
    gate.store(new std::shared_mutex, std::memory_order_release);
}

[[maybe_unused]] const int holdMeasuresDuringFork =
    ::pthread_atfork(holdMeasures, releaseMeasures, openNewGate);

// The thread, started at the first request of a worker, and ended with the
// application. It belongs to the process that started it: a child forked from
// that process does not have it, and measures on its own threads instead.
class MeasuringThread {
public:
    // This process's thread, or nothing where none runs: none could be made,
    // the application is ending, or it belongs to the process this one was
    // forked from.
    static MeasuringThread* running()
    {
        // A child forked without exec makes none either: a thread it starts
        // may block for good on a lock (glib's, the allocator's) that a thread
        // of the parent held at the fork.
        if (::getpid() != startingProcess)
            return nullptr;
        MeasuringThread* made = current.load(std::memory_order_acquire);
        if (!made)
            made = makeOnce();
        if (!made || made->process != ::getpid())
            return nullptr;
        return made->thread.isRunning() ? made : nullptr;
    }

    // Runs work on the thread with its fonts, and waits for it. The caller
    // holds no lock while it waits.
    template <typename Work> void run(const Work& work)
    {
        // Not a blocking queued call: the locks of Qt's event queue and of its
        // wait are invisible to a race checker (Qt is not built for one), so
        // both hand-overs go through locks of this program's own.
        std::mutex doneLock;
        std::condition_variable doneSignal;
        bool done = false;
        {
            const std::lock_guard posting(postLock);
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    {
                        const std::lock_guard posted(postLock);
                    }
                    {
                        const std::shared_lock measuring(measuresGate());
                        work(fonts);
                    }
                    const std::lock_guard told(doneLock);
                    done = true;
                    doneSignal.notify_one();
                },
                Qt::QueuedConnection);
        }
        std::unique_lock waiting(doneLock);
        doneSignal.wait(waiting, [&] { return done; });
    }

private:
    static MeasuringThread* makeOnce()
    {
        // Under the gate, so that no fork copies a half-made thread or a held
        // lock of its own.
        const std::shared_lock measuring(measuresGate());
        static std::mutex making;
        const std::lock_guard made(making);
        if (MeasuringThread* const earlier = current.load(std::memory_order_acquire))
            return earlier;
        if (!QCoreApplication::instance())
            return nullptr;
        auto* thread = new MeasuringThread; // lives until the application ends
        thread->thread.setObjectName("font measures");
        thread->receiver.moveToThread(&thread->thread);
        thread->thread.start();
        qAddPostRoutine(end);
        current.store(thread, std::memory_order_release);
        return thread;
    }

    // The fonts go on the thread that loaded them, before it ends.
    static void end()
    {
        MeasuringThread* const made = running();
        if (!made)
            return;
        made->run([](KeptFonts& fonts) { fonts = {}; });
        made->thread.quit();
        made->thread.wait();
    }

    static inline std::atomic<MeasuringThread*> current = nullptr;
    static inline const pid_t startingProcess = ::getpid(); // the program's own process
    pid_t process = ::getpid();
    // Held while a call is posted to the thread; static, so that the call
    // reaches it before it reads anything the poster wrote.
    static inline std::mutex postLock;
    QThread thread;
    QObject receiver;
    KeptFonts fonts;
};

// The fonts of a thread that measures itself, let go under the gate too.
struct OwnFonts {
    OwnFonts() = default;
    OwnFonts(const OwnFonts&) = delete;
    OwnFonts& operator=(const OwnFonts&) = delete;
    ~OwnFonts()
    {
        const std::shared_lock measuring(measuresGate());
        fonts = {};
    }

    KeptFonts fonts;
};

template <typename Work> void measure(const Work& work)
{
    // The window's thread keeps its fonts for the program's life: it measures
    // with them itself, and never waits for another thread.
    const QCoreApplication* const application = QCoreApplication::instance();
    const bool windowThread = !application || QThread::currentThread() == application->thread();
    if (MeasuringThread* const thread = windowThread ? nullptr : MeasuringThread::running()) {
        thread->run(work);
    } else {
        thread_local OwnFonts own;
        const std::shared_lock measuring(measuresGate());
        work(own.fonts);
    }
}

} // namespace

QList<qint32> fontMeasures::advancesOf(const QFont& font, const QList<char32_t>& characters)
{
    QList<qint32> advances;
    advances.reserve(characters.size());
    measure([&](KeptFonts& fonts) {
        KeptFont& kept = fonts.of(font);
        for (const char32_t character : characters)
            advances.append(kept.advanceOf(character));
    });
    return advances;
}

QList<qint64> fontMeasures::laidOutWidths(const QFont& font, const QStringList& texts)
{
    QList<qint64> widths;
    widths.reserve(texts.size());
    measure([&](KeptFonts& fonts) {
        const KeptFont& kept = fonts.of(font);
        for (const QString& text : texts)
            widths.append(static_cast<qint64>(
                std::ceil(kept.metrics.horizontalAdvance(text) * unitsPerPixel)));
    });
    return widths;
}
