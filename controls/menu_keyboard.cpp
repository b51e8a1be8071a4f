#include "controls/menu_keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

void enterMenuBarWithF10(QMainWindow* window)
{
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
