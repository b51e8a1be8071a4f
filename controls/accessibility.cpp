#include "controls/accessibility.h"

#include "controls/clickable_label.h"
#include "controls/menu_command_accessible.h"
#include "controls/prompt_box.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace {

// A container whose hidden controls are left out of what it shows; in a
// dialog, its controls come in the order they stand on the screen (rows from
// the top, each in reading order), not in the order they were made: a button
// box lays out its buttons in the desktop's order.
class ShownChildren : public QAccessibleWidget {
public:
    enum class Order { Made, OnScreen };

    ShownChildren(QWidget* widget, QAccessible::Role role, Order order = Order::Made)
        : QAccessibleWidget(widget, role)
        , order(order)
    {}

    int childCount() const override { return static_cast<int>(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> shownChildren() const
    {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !child->isHidden() && !qobject_cast<QMenu*>(child))
                shown.append(child);
        }
        if (order == Order::OnScreen)
            std::stable_sort(shown.begin(), shown.end(), [this](QWidget* a, QWidget* b) {
                return screenPlace(a) < screenPlace(b);
            });
        return shown;
    }

    std::pair<int, int> screenPlace(const QWidget* child) const
    {
        const QRect place = child->geometry();
        return {place.top(), widget()->isRightToLeft() ? -place.right() : place.left()};
    }

    Order order;
};

// A label that acts as a button: a button, with the action "Press".
class LabelButton : public QAccessibleWidget {
public:
    explicit LabelButton(ClickableLabel* label)
        : QAccessibleWidget(label, QAccessible::Button)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<ClickableLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<ClickableLabel*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A message box, whose text a screen reader reads as the prompt is shown:
// without the marks that let the box wrap a path.
class SpokenPromptBox : public ShownChildren {
public:
    explicit SpokenPromptBox(PromptBox* box)
        : ShownChildren(box, QAccessible::AlertMessage, Order::OnScreen)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<PromptBox*>(widget())->spokenText();
        return ShownChildren::text(kind);
    }
};

QAccessibleInterface* programControls(const QString& className, QObject* object)
{
    // The program's menu commands, described by their status tips.
    if (auto* command = qobject_cast<QAction*>(object)) {
        const bool described = className == QLatin1String("QAction") && !command->menu() &&
                               !command->statusTip().isEmpty() &&
                               MenuCommandAccessible::menuBarOf(command);
        return described ? new MenuCommandAccessible(command) : nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("ClickableLabel"))
        return new LabelButton(static_cast<ClickableLabel*>(widget));
    if (className == QLatin1String("PromptBox"))
        return new SpokenPromptBox(static_cast<PromptBox*>(widget));
    if (className == QLatin1String("QDialogButtonBox"))
        return new ShownChildren(widget, QAccessible::Client, ShownChildren::Order::OnScreen);
    if (className == QLatin1String("Announcement"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // The program's own windows are plain widgets made windows, and the main
    // window's client area is a plain widget; both hold the hidden controls.
    if (className == QLatin1String("QWidget"))
        return new ShownChildren(widget,
                                 widget->isWindow() ? QAccessible::Window : QAccessible::Client);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(programControls);
}

void reachScreenReadersStartedLater()
{
    // Qt 6.4 reads org.a11y.Status once, when the accessibility bus's launcher
    // appears on the session bus, and never again: a screen reader started
    // later finds the program only where it is always on. Qt offers no call
    // that connects the bridge afterwards (QAccessible::setActive only tells
    // its observers), so it is on, as GTK programs are: published whenever
    // the accessibility bus is there. A choice made in the environment stands.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}
