/*
 * Checks what the program's windows and prompt boxes report through QAccessible interfaces, the
 * path a screen reader takes. The fixture base class supplies program, whose windows object gives
 * the main window, help viewer and help editor. initTestCase installs the program's accessibility
 * support before any interface is queried. The tests require a description on every
 * keyboard-reachable control and menu-bar entry, press a menu entry through its accessible action,
 * and check that a PromptBox exposes its buttons in on-screen order in both layout directions.
 */
#include "controls/accessibility.h"
#include "controls/prompt_box.h"
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "tests/support/program_fixture.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>

// Registered so these types can serve as columns in the QTest data tables below.
Q_DECLARE_METATYPE(Qt::LayoutDirection)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

// What a screen reader is told of the program's controls and dialogs: what
// each control does, and a dialog's buttons in the order they stand.
class SpokenControlsTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    // Runs once before all tests, so every interface queried below is obtained after
    // installAccessibility has run.
    void initTestCase() { installAccessibility(); }

    void everyControlAndMenuCommand_saysWhatItDoes()
    {
        // Hidden controls are skipped below, so the editor is opened first to have its controls
        // checked.
        QVERIFY(program->openEditor());
        QStringList undescribed;
        int controls = 0;
        for (QWidget* window : {static_cast<QWidget*>(&program->windows->mainWindow()),
                                static_cast<QWidget*>(&program->windows->helpViewer()),
                                static_cast<QWidget*>(&program->windows->helpEditor())}) {
            for (QWidget* control : window->findChildren<QWidget*>()) {
                // The controls the keyboard reaches, which a screen reader names.
                if (control->isHidden() || !(control->focusPolicy() & Qt::TabFocus))
                    continue;
                ++controls;
                if (QAccessible::queryAccessibleInterface(control)
                        ->text(QAccessible::Description)
                        .isEmpty())
                    undescribed.append(control->objectName());
            }
        }
        // Menu-bar entries are not child widgets, so they are walked as the menu bar's accessible
        // children and reported by their accessible name.
        QAccessibleInterface* menu =
            QAccessible::queryAccessibleInterface(program->windows->mainWindow().menuBar());
        for (int i = 0; i < menu->childCount(); ++i, ++controls) {
            if (menu->child(i)->text(QAccessible::Description).isEmpty())
                undescribed.append(menu->child(i)->text(QAccessible::Name));
        }
        // A lower bound on the count keeps the test from passing when the loops checked almost
        // nothing, for instance if the controls were all hidden.
        QVERIFY(controls >= 12);
        // On failure, the message lists the names of the undescribed controls.
        QVERIFY2(undescribed.isEmpty(), qPrintable(undescribed.join(", ")));
    }

    void menuCommands_canStillBePressed()
    {
        QAccessibleInterface* menu =
            QAccessible::queryAccessibleInterface(program->windows->mainWindow().menuBar());
        // Index 2 is taken to be Help; the checks confirm its role and name, and that indexOfChild
        // maps the child back to index 2.
        QAccessibleInterface* help = menu->child(2);
        QCOMPARE(help->role(), QAccessible::MenuItem);
        QCOMPARE(help->text(QAccessible::Name), QString("Help"));
        QCOMPARE(menu->indexOfChild(help), 2);
        // Pressing through the action interface, as assistive software does, must open the help
        // viewer; QTRY_VERIFY keeps waiting, because the window may appear only after further
        // events.
        help->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(program->windows->helpViewer().isVisible());
    }

    void dialogButtons_comeInTheOrderTheyStand_data()
    {
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        const QMessageBox::StandardButtons question =
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        // The same three buttons are also laid out right to left, so mirrored order is checked as
        // well.
        QTest::newRow("save, discard, cancel") << question << Qt::LeftToRight;
        QTest::newRow("right to left") << question << Qt::RightToLeft;
        QTest::newRow("yes, no") << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                                 << Qt::LeftToRight;
    }

    void dialogButtons_comeInTheOrderTheyStand()
    {
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(Qt::LayoutDirection, direction);
        PromptBox box;
        box.setLayoutDirection(direction);
        box.setPrompt("Save them before the program ends?");
        box.setStandardButtons(buttons);
        box.show();
        // The buttons have settled global positions only once the box is laid out and shown, and
        // the sort below depends on them.
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        auto* buttonBox = box.findChild<QDialogButtonBox*>();
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(buttonBox);
        QList<QWidget*> exposed;
        // Each accessible child must report its own index back; the widgets are collected in
        // accessible order.
        for (int i = 0; i < row->childCount(); ++i) {
            QCOMPARE(row->indexOfChild(row->child(i)), i);
            exposed.append(static_cast<QWidget*>(row->child(i)->object()));
        }
        QList<QWidget*> onScreen;
        for (QAbstractButton* button : buttonBox->buttons())
            onScreen.append(button);
        // Buttons are sorted by the global x of their left edges, ascending left to right and
        // descending right to left, so onScreen is reading order.
        std::sort(onScreen.begin(), onScreen.end(), [direction](QWidget* a, QWidget* b) {
            const int left = a->mapToGlobal(QPoint()).x();
            const int right = b->mapToGlobal(QPoint()).x();
            return direction == Qt::LeftToRight ? left < right : left > right;
        });
        QCOMPARE(exposed, onScreen);

        // The box itself reads from the top: its text before its buttons.
        QAccessibleInterface* whole = QAccessible::queryAccessibleInterface(&box);
        // The button box must be the box's last accessible child.
        QCOMPARE(whole->child(whole->childCount() - 1)->object(), buttonBox);
    }
};

QTEST_MAIN(SpokenControlsTest)
#include "tst_spoken_controls.moc"
