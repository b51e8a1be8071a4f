/*
 * Test helpers that drive real widgets through the event loop; each waits within a bound and
 * reports failure by its result rather than failing the test.
 */
#include "tests/support/windows.h"

#include "directory_tree/directory_tree_model.h"

#include <QImage>
#include <QTest>
#include <QTreeView>
#include <QWidget>

bool showAndActivate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QModelIndex revealInTree(DirectoryTreeModel& model, const QString& path)
{
    // Shared so that a callback coming after the wait gave up still writes to live storage.
    auto found = std::make_shared<std::optional<QPersistentModelIndex>>();
    model.reveal(path, {}, [found](const QModelIndex& index) { *found = index; });
    if (!QTest::qWaitFor([&] { return found->has_value(); }, 5000))
        return {};
    const QModelIndex index = **found;
    // An answer for any row other than path's own counts as not reached.
    return model.pathOf(index) == path ? index : QModelIndex();
}

bool waitForTreeReads(const DirectoryTreeModel& model)
{
#ifdef __SANITIZE_THREAD__
    constexpr int readsWithinMs = 30'000; // ThreadSanitizer slows the reads several times
#else
    constexpr int readsWithinMs = 5000;
#endif
    return QTest::qWaitFor([&] { return !model.isReading(); }, readsWithinMs);
}

bool drawsExpandMark(QTreeView& tree, const QModelIndex& row)
{
    // Painted now, so that the grab shows the current expand state.
    tree.viewport()->repaint();
    const QRect name = tree.visualRect(row);
    const QRect place(name.left() - tree.indentation(), name.top(), tree.indentation(),
                      name.height());
    const QImage image = tree.viewport()->grab(place).toImage();
    // The top-left pixel stands for the background; any other colour in the strip is the mark.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}
