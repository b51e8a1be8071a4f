#include "tests/support/windows.h"

#include "directory_tree/directory_tree_model.h"

#include <QTest>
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
    auto found = std::make_shared<std::optional<QPersistentModelIndex>>();
    model.reveal(path, {}, [found](const QModelIndex& index) { *found = index; });
    if (!QTest::qWaitFor([&] { return found->has_value(); }, 5000))
        return {};
    const QModelIndex index = **found;
    return model.pathOf(index) == path ? index : QModelIndex();
}

bool waitForTreeReads(const DirectoryTreeModel& model)
{
    return QTest::qWaitFor([&] { return !model.isReading(); }, 5000);
}
