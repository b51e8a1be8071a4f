/*
 * Describes a DirectoryTree to screen readers: a factory installed with Qt gives each
 * DirectoryTree a DirectoryTreeAccessible, whose child 0 is a hidden ColumnHeader and whose
 * children 1 to n are the shown rows. The list of shown rows is built lazily and cached until
 * model changes, expansions or collapses clear it; positions by node are built from that list only
 * when asked. Each row's interface is registered once per model node and reused; it is replaced
 * when the node now holds another index and deleted when its row leaves the tree or this interface
 * is destroyed.
 */
#include "directory_tree/directory_tree_accessible.h"

#include "directory_tree/directory_row_accessible.h"
#include "directory_tree/directory_tree.h"

#include <utility>
#include <vector>

namespace {

// The column's header, named by its caption though the view hides it.
class ColumnHeader : public QAccessibleInterface {
public:
    explicit ColumnHeader(DirectoryTree* tree)
        : tree(tree)
    {}

    // The QPointer turns null once the tree is destroyed, so the header then reports itself
    // invalid and nameless.
    bool isValid() const override { return tree; }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(tree.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !tree)
            return {};
        return tree->model()->headerData(0, Qt::Horizontal).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true; // the view shows no header
        return state;
    }

private:
    QPointer<DirectoryTree> tree;
};

QAccessibleInterface* directoryTreeFactory(const QString& className, QObject* object)
{
    // Matched by class name first, so the cast below is reached only for objects reporting
    // DirectoryTree.
    if (className != QLatin1String("DirectoryTree"))
        return nullptr;
    auto* tree = qobject_cast<DirectoryTree*>(object);
    return tree ? new DirectoryTreeAccessible(tree) : nullptr;
}

} // namespace

DirectoryTreeAccessible::DirectoryTreeAccessible(DirectoryTree* tree)
    : QAccessibleWidget(tree, QAccessible::Tree)
{
    QAbstractItemModel* model = tree->model();
    // Inserts, moves, expansions and collapses change only which rows are shown and their order.
    // Removals, layout changes and resets can also leave existing row interfaces pointing at
    // nothing, so those interfaces are dropped as well.
    const auto changed = [this] { forgetShownRows(); };
    const auto removed = [this] {
        forgetShownRows();
        forgetRowsGone();
    };
    connections = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, tree, changed),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, tree, changed),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, tree, removed),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, tree, removed),
        QObject::connect(model, &QAbstractItemModel::modelReset, tree, removed),
        QObject::connect(tree, &QTreeView::expanded, tree, changed),
        QObject::connect(tree, &QTreeView::collapsed, tree, changed),
    };
}

// Connections use the tree as context, so they end with the tree; this interface can be destroyed
// first, so it disconnects them itself.
DirectoryTreeAccessible::~DirectoryTreeAccessible()
{
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    for (const QAccessible::Id id : std::as_const(rowIds))
        QAccessible::deleteAccessibleInterface(id);
    if (headerId)
        QAccessible::deleteAccessibleInterface(headerId);
}

DirectoryTree* DirectoryTreeAccessible::tree() const
{
    return static_cast<DirectoryTree*>(widget());
}

void DirectoryTreeAccessible::forgetShownRows()
{
    rowsCurrent = false;
    positions.clear();
}

// Rows whose directory left the tree are gone for the screen reader too.
void DirectoryTreeAccessible::forgetRowsGone()
{
    // Only interfaces that are gone or report themselves invalid are deleted; the rest keep their
    // ids.
    for (auto it = rowIds.begin(); it != rowIds.end();) {
        const auto* row =
            static_cast<DirectoryRowAccessible*>(QAccessible::accessibleInterface(*it));
        if (row && row->isValid()) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(*it);
        it = rowIds.erase(it);
    }
}

// The rows below the view's root, each followed by its own rows where it is
// expanded: walked without recursion, since a way may be thousands deep.
const QList<QModelIndex>& DirectoryTreeAccessible::shownRows() const
{
    const QModelIndex root = tree()->rootIndex();
    if (rowsCurrent && rowsRoot == root)
        return rows;
    rows.clear();
    positions.clear();
    const QAbstractItemModel* model = tree()->model();
    // Each entry is a parent and the next child of it to look at. Example: root rows A (expanded,
    // child A1) and B give A, then A1 from the pushed (A,0), then (A,1) is past A's one row and
    // popped, then B: order A, A1, B.
    std::vector<std::pair<QModelIndex, int>> open{{root, 0}};
    while (!open.empty()) {
        const QModelIndex parent = open.back().first;
        const int next = open.back().second++;
        if (next >= model->rowCount(parent)) {
            open.pop_back();
            continue;
        }
        // A hidden row is skipped with everything below it, since it is never pushed.
        if (tree()->isRowHidden(next, parent))
            continue;
        const QModelIndex row = model->index(next, 0, parent);
        rows.append(row);
        if (tree()->isExpanded(row))
            open.emplace_back(row, 0);
    }
    rowsRoot = root;
    rowsCurrent = true;
    return rows;
}

int DirectoryTreeAccessible::shownPosition(const QModelIndex& index) const
{
    const QList<QModelIndex>& shown = shownRows();
    // Empty either because shownRows was just rebuilt or because the cache was forgotten; either
    // way it is rebuilt from the current list.
    if (positions.isEmpty()) {
        positions.reserve(shown.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            positions.insert(shown[i].internalPointer(), static_cast<int>(i));
    }
    const auto found = positions.constFind(index.internalPointer());
    return found == positions.constEnd() ? -1 : *found;
}

int DirectoryTreeAccessible::childCount() const
{
    // One more than the rows for the header at position 0.
    return static_cast<int>(shownRows().size()) + 1;
}

QAccessibleInterface* DirectoryTreeAccessible::header() const
{
    // An id of 0 means no header has been registered yet; it is registered at most once per
    // interface.
    if (!headerId)
        headerId = QAccessible::registerAccessibleInterface(new ColumnHeader(tree()));
    return QAccessible::accessibleInterface(headerId);
}

QAccessibleInterface* DirectoryTreeAccessible::child(int index) const
{
    if (index == 0)
        return header();
    const QList<QModelIndex>& shown = shownRows();
    // Children are numbered from 1, so index n is the last row and n+1 is out of range.
    if (index < 0 || index > shown.size())
        return nullptr;
    return rowInterface(shown[index - 1]);
}

QAccessibleInterface* DirectoryTreeAccessible::rowInterface(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != tree()->model())
        return nullptr;
    const void* node = index.internalPointer();
    if (const auto known = rowIds.constFind(node); known != rowIds.constEnd()) {
        const auto* row =
            static_cast<DirectoryRowAccessible*>(QAccessible::accessibleInterface(*known));
        // Nodes are keyed by internal pointer, which a new row can reuse; the stored interface is
        // kept only while it still refers to this very index.
        if (row && row->modelIndex() == index)
            return QAccessible::accessibleInterface(*known);
        QAccessible::deleteAccessibleInterface(*known); // a new row in a reused place
    }
    auto* row = new DirectoryRowAccessible(tree(), index);
    rowIds.insert(node, QAccessible::registerAccessibleInterface(row));
    return row;
}

int DirectoryTreeAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->role() == QAccessible::ColumnHeader)
        return child == header() ? 0 : -1;
    // Only a tree item whose parent is this tree can be one of its rows, which makes the cast
    // below hold.
    if (child->role() != QAccessible::TreeItem || child->parent() != this)
        return -1;
    const int position =
        shownPosition(static_cast<const DirectoryRowAccessible*>(child)->modelIndex());
    return position < 0 ? -1 : position + 1;
}

QAccessibleInterface* DirectoryTreeAccessible::childAt(int x, int y) const
{
    // Accessibility asks in screen coordinates; the view finds rows in its viewport's.
    const QPoint point = tree()->viewport()->mapFromGlobal(QPoint(x, y));
    return rowInterface(tree()->indexAt(point));
}

QAccessibleInterface* DirectoryTreeAccessible::focusChild() const
{
    // The focused child is the current row, and only while the tree itself has focus.
    return tree()->hasFocus() ? rowInterface(tree()->currentIndex()) : nullptr;
}

void installDirectoryTreeAccessibility()
{
    QAccessible::installFactory(directoryTreeFactory);
}
