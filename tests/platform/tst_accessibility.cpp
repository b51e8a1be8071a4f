/*
 * Checks what Qt's accessibility layer reports for the program's windows once installAccessibility
 * has run. The help viewer and help editor are windows, the EditHelp label acts as a button that
 * can be pressed to open the editor, and hidden controls are left out of a window's accessible
 * children. Each test starts with the help editor opened by the program.
 */
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "platform/accessibility.h"
#include "tests/support/program_fixture.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList childNames(QObject* object)
{
    QStringList names;
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(object);
    // Names are kept in the interface's order, so the comparison checks order as well as
    // membership.
    for (int i = 0; i < parent->childCount(); ++i)
        names.append(parent->child(i)->object()->objectName());
    return names;
}

} // namespace

// What a screen reader is told of the program's windows.
class AccessibilityTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibility(); }

    void init()
    {
        ProgramWindowsTest::init();
        QVERIFY(program->openEditor());
    }

    void helpWindows_areWindows()
    {
        for (QWidget* window : {static_cast<QWidget*>(&program->windows->helpViewer()),
                                static_cast<QWidget*>(&program->windows->helpEditor())})
            QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Window);
    }

    void editHelp_isAButtonThatCanBePressed()
    {
        QObject* label = program->windows->helpViewer().findChild<QObject*>("EditHelp");
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(label);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QString("Edit Help"));
        QVERIFY(button->actionInterface());
        QVERIFY(button->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        // Closed first, so it is the press that shows it again.
        program->windows->helpEditor().close();
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(program->windows->helpEditor().isVisible());
    }

    void hiddenControls_areNotExposed()
    {
        QCOMPARE(childNames(&program->windows->helpEditor()),
                 (QStringList{"TextDisplay", "cmdSave"}));
        const QStringList client = childNames(program->windows->mainWindow().centralWidget());
        QVERIFY(client.contains("lstAllFiles"));
        // txtThisPath is expected to be hidden here, and a hidden control must not appear.
        QVERIFY(!client.contains("txtThisPath"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
