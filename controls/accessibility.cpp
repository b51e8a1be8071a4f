#include "controls/accessibility.h"

#include "controls/clickable_label.h"
#include "controls/prompt_box.h"

#include <QAccessibleWidget>
#include <QMenu>

namespace {

// A container whose hidden controls are left out of what it shows.
class VisibleChildrenOnly : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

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
        return shown;
    }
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
class SpokenPromptBox : public QAccessibleWidget {
public:
    explicit SpokenPromptBox(PromptBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<PromptBox*>(widget())->spokenText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* programControls(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("ClickableLabel"))
        return new LabelButton(static_cast<ClickableLabel*>(widget));
    if (className == QLatin1String("PromptBox"))
        return new SpokenPromptBox(static_cast<PromptBox*>(widget));
    // The program's own windows are plain widgets made windows, and the main
    // window's client area is a plain widget; both hold the hidden controls.
    if (className == QLatin1String("QWidget"))
        return new VisibleChildrenOnly(widget, widget->isWindow() ? QAccessible::Window
                                                                  : QAccessible::Client);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(programControls);
}
