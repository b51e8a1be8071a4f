/*
 * Presents one menu-bar command to assistive technology as an accessible object with a single
 * press action. Each query finds the menu bar again among the action's associated objects. So the
 * object is valid only while the action exists and sits on a bar. The bar's own interface is its
 * parent, and its rectangle and state come from the bar's geometry and active action.
 */
#include "controls/menu_command_accessible.h"

#include <QAction>
#include <QMenuBar>

MenuCommandAccessible::MenuCommandAccessible(QAction* command)
    : command(command)
{}

QMenuBar* MenuCommandAccessible::menuBarOf(const QAction* command)
{
    // The first menu bar among the action's users is taken; menus and toolbars that also show the
    // action are skipped.
    for (QObject* user : command->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(user))
            return bar;
    }
    return nullptr;
}

bool MenuCommandAccessible::isValid() const
{
    return command && menuBarOf(command);
}

QObject* MenuCommandAccessible::object() const
{
    return command.data();
}

QAccessibleInterface* MenuCommandAccessible::parent() const
{
    return isValid() ? QAccessible::queryAccessibleInterface(menuBarOf(command)) : nullptr;
}

QString MenuCommandAccessible::text(QAccessible::Text kind) const
{
    if (!command)
        return {};
    switch (kind) {
    case QAccessible::Name:
        // Each & is removed, so a caption such as &File reads File.
        return QString(command->text()).remove(QLatin1Char('&')); // captions have no mnemonics
    case QAccessible::Description:
        return command->statusTip();
    case QAccessible::Accelerator:
        return command->shortcut().toString(QKeySequence::NativeText);
    default:
        return {};
    }
}

QRect MenuCommandAccessible::rect() const
{
    if (!isValid())
        return {};
    const QMenuBar* bar = menuBarOf(command);
    const QRect place = bar->actionGeometry(command);
    // actionGeometry is in the bar's coordinates. Assistive tools want screen coordinates, so the
    // top left corner is mapped and the size kept.
    return {bar->mapToGlobal(place.topLeft()), place.size()};
}

QAccessible::State MenuCommandAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QMenuBar* bar = menuBarOf(command);
    state.invisible = !bar->isVisible() || !command->isVisible();
    // Focused means this command is the bar's active, highlighted action.
    state.focused = bar->activeAction() == command;
    state.disabled = !command->isEnabled();
    return state;
}

void* MenuCommandAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList MenuCommandAccessible::actionNames() const
{
    return {pressAction()};
}

void MenuCommandAccessible::doAction(const QString& action)
{
    // The press is ignored for an unknown action name, a disabled command or a deleted action.
    if (command && command->isEnabled() && action == pressAction())
        command->trigger();
}
