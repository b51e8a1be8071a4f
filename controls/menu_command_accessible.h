#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenuBar;

// A command of a menu bar, as Qt shows it to a screen reader (a menu item that
// can be pressed), with the description Qt's own leaves out: its status tip.
class MenuCommandAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuCommandAccessible(QAction* command);

    // The menu bar a command stands in, or null.
    static QMenuBar* menuBarOf(const QAction* command);

    bool isValid() const override;
    QObject* object() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> command;
};
