#include "tests/support/windows.h"

#include <QTest>
#include <QWidget>

bool showAndActivate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
