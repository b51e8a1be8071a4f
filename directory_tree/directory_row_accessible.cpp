/*
 * Presents one row of the directory tree to assistive technology as a childless tree item, named
 * by the row's display text, with its rectangle mapped to the screen. The row is a persistent
 * index and the tree a guarded pointer, so the interface turns invalid once either goes, and most
 * queries check isValid first. interface_cast gives the same object as its action interface, and
 * doAction hands the chosen action to the tree's event loop.
 */
#include "directory_tree/directory_row_accessible.h"

#include "directory_tree/directory_tree.h"

#include <QCoreApplication>
#include <QWindow>

DirectoryRowAccessible::DirectoryRowAccessible(DirectoryTree* tree, const QModelIndex& row)
    : tree(tree)
    , row(row)
{}

QString DirectoryRowAccessible::expandAction()
{
    return QStringLiteral("Expand");
}

QString DirectoryRowAccessible::collapseAction()
{
    return QStringLiteral("Collapse");
}

bool DirectoryRowAccessible::isValid() const
{
    return tree && row.isValid();
}

QWindow* DirectoryRowAccessible::window() const
{
    // windowHandle of the tree's top-level window, which is null while that window has no native
    // window.
    return tree ? tree->window()->windowHandle() : nullptr;
}

QAccessibleInterface* DirectoryRowAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(tree.data());
}

QString DirectoryRowAccessible::text(QAccessible::Text kind) const
{
    // Only the name is given; other texts are empty.
    if (kind != QAccessible::Name || !isValid())
        return {};
    return row.data(Qt::DisplayRole).toString();
}

QRect DirectoryRowAccessible::rect() const
{
    if (!isValid())
        return {};
    // visualRect is in viewport coordinates: its corner is mapped to the screen, its size kept.
    const QRect shown = tree->visualRect(row);
    return {tree->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
}

bool DirectoryRowAccessible::canExpand() const
{
    return isValid() && tree->model()->hasChildren(row);
}

QAccessible::State DirectoryRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = tree->selectionModel()->isSelected(row);
    state.focused = tree->hasFocus() && tree->currentIndex() == row;
    state.expandable = canExpand();
    state.expanded = tree->isExpanded(row);
    // Set only for rows that could expand, so a leaf is neither expanded nor collapsed.
    state.collapsed = state.expandable && !state.expanded;
    // Rows scrolled out of sight are there, but not on the screen.
    state.offscreen = !tree->viewport()->rect().intersects(tree->visualRect(row));
    return state;
}

void* DirectoryRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered; the cast adjusts the pointer to that base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList DirectoryRowAccessible::actionNames() const
{
    // Press comes first, as the default action; an expanded row adds Collapse, another adds Expand
    // only if it can.
    QStringList names{pressAction()};
    if (isValid() && tree->isExpanded(row))
        names.append(collapseAction());
    else if (canExpand())
        names.append(expandAction());
    return names;
}

void DirectoryRowAccessible::doAction(const QString& action)
{
    // Actions the row does not offer now are ignored, such as Collapse on a collapsed row.
    if (!isValid() || !actionNames().contains(action))
        return;
    // After the call has been answered: a transfer or an expansion may wait
    // for a folder, and the screen reader must not wait with it.
    QMetaObject::invokeMethod(
        tree.data(),
        [tree = tree, row = row, action] {
            // Checked again when the queued call runs, since the tree or the row may be gone by
            // then.
            if (!tree || !row.isValid())
                return;
            if (action == pressAction())
                tree->clickRow(row);
            else if (action == expandAction())
                tree->expandRow(row);
            else
                tree->collapseRow(row);
        },
        Qt::QueuedConnection);
}

QStringList DirectoryRowAccessible::keyBindingsForAction(const QString& action) const
{
    // Expand and collapse keys swap in right-to-left layouts, as moveCursor's towardsChildren
    // does.
    const bool rightToLeft = tree && tree->isRightToLeft();
    if (action == pressAction())
        return {QStringLiteral("Space")};
    if (action == expandAction())
        return {rightToLeft ? QStringLiteral("Left") : QStringLiteral("Right")};
    if (action == collapseAction())
        return {rightToLeft ? QStringLiteral("Right") : QStringLiteral("Left")};
    return {};
}

QString DirectoryRowAccessible::localizedActionName(const QString& action) const
{
    // The names stay English for screen readers that ask for an action by
    // name; the user hears them in the user's language.
    if (action == expandAction())
        return QCoreApplication::translate("DirectoryRowAccessible", "Expand");
    if (action == collapseAction())
        return QCoreApplication::translate("DirectoryRowAccessible", "Collapse");
    // Press takes the base class's localized name.
    return QAccessibleActionInterface::localizedActionName(action);
}

QString DirectoryRowAccessible::localizedActionDescription(const QString& action) const
{
    if (action == pressAction())
        return QCoreApplication::translate("DirectoryRowAccessible",
                                           "Chooses the directory, as a click on it does");
    if (action == expandAction())
        return QCoreApplication::translate("DirectoryRowAccessible",
                                           "Shows the directory's subdirectories");
    if (action == collapseAction())
        return QCoreApplication::translate("DirectoryRowAccessible",
                                           "Hides the directory's subdirectories");
    // Unknown actions have no description.
    return {};
}
