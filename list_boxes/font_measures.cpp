#include "list_boxes/font_measures.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QThread>

#include <cmath>
#include <memory>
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

// The thread, started at the first request and ended with the application.
class MeasuringThread {
public:
    // The thread, or nothing where none runs: none could be made, the
    // application is ending, or this is a child forked from the process that
    // made it (a fork keeps only the thread that called it).
    static MeasuringThread* running()
    {
        static MeasuringThread* const made = make();
        if (!made || made->process != ::getpid())
            return nullptr;
        return made->thread.isRunning() ? made : nullptr;
    }

    // Runs work on the thread with its fonts, and waits for it.
    template <typename Work> void run(const Work& work)
    {
        if (QThread::currentThread() == &thread)
            work(fonts);
        else
            QMetaObject::invokeMethod(
                &receiver, [this, &work] { work(fonts); }, Qt::BlockingQueuedConnection);
    }

private:
    static MeasuringThread* make()
    {
        if (!QCoreApplication::instance())
            return nullptr;
        auto* made = new MeasuringThread; // lives until the application ends
        made->thread.setObjectName("font measures");
        made->receiver.moveToThread(&made->thread);
        made->thread.start();
        qAddPostRoutine(end);
        return made;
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

    pid_t process = ::getpid();
    QThread thread;
    QObject receiver;
    KeptFonts fonts;
};

template <typename Work> void measure(const Work& work)
{
    // The window's thread keeps its fonts for the program's life: it measures
    // with them itself.
    const QCoreApplication* const application = QCoreApplication::instance();
    const bool windowThread = !application || QThread::currentThread() == application->thread();
    if (MeasuringThread* const thread = windowThread ? nullptr : MeasuringThread::running()) {
        thread->run(work);
    } else {
        thread_local KeptFonts ownFonts;
        work(ownFonts);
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
