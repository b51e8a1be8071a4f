#include "controls/menu_keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

// Fusion, and styles built on it such as qt6ct's, fill a menu bar command
// only while its menu is open; commands without a menu, as ours are, show
// nothing when the keyboard moves through them. While the menu bar has the
// keyboard, its current command is drawn as one whose menu is open: filled in
// the highlight colour, or sunken where a style draws it so.
class KeyboardMenuBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() &&
            (item->state & State_Selected)) {
            QStyleOptionMenuItem chosen = *item;
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The application's own style, made anew for the menu bar to draw through: a
// proxy style owns its base.
QStyle* applicationStyleCopy()
{
    const QString name = QApplication::style()->name();
    return name.isEmpty() ? nullptr : QStyleFactory::create(name);
}

} // namespace

void enterMenuBarWithF10(QMainWindow* window)
{
    auto* style = new KeyboardMenuBarStyle(applicationStyleCopy());
    style->setParent(window->menuBar());
    window->menuBar()->setStyle(style);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
        // The menu bar enters its keyboard mode on a lone Alt press and release,
        // remembering the widget to give the focus back to.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        if (!window->menuBar()->activeAction() && !window->menuBar()->actions().isEmpty()) {
            // Styles without Alt navigation: highlight the first command instead.
            window->menuBar()->setFocus(Qt::MenuBarFocusReason);
            window->menuBar()->setActiveAction(window->menuBar()->actions().constFirst());
        }
    });
}
