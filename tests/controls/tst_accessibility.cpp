/*
 * Checks what the accessibility layer reports for the program's windows: roles, names, actions,
 * the tree's column header, and which children are exposed. installAccessibility runs once before
 * all tests. Each test then gets the fixture's windows with the help editor opened. childNames
 * lists the object names of an interface's direct children. differingPixels compares two grabs of
 * the Edit Help label to find the focus mark drawn on it.
 */
#include "controls/accessibility.h"
#include "controls/clickable_label.h"
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "main_window/directory_transfer.h"
#include "tests/support/program_fixture.h"
#include "tests/support/windows.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTreeView>

namespace {

QStringList childNames(QObject* object)
{
    QStringList names;
    // The object must have an accessible interface, and each child interface must wrap a QObject,
    // because both are used without a null check.
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(object);
    for (int i = 0; i < parent->childCount(); ++i)
        names.append(parent->child(i)->object()->objectName());
    return names;
}

QPalette darkPalette()
{
    // Colours are set by hand so the focus mark is also checked against a dark highlight fill;
    // roles not set keep a default-constructed QPalette's colours.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// The pixels that differ between two pictures of the same size.
QList<QPoint> differingPixels(const QImage& before, const QImage& after)
{
    QList<QPoint> differing;
    // The loops walk before's size only, so after must be at least that large.
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                differing.append({x, y});
        }
    }
    return differing;
}

} // namespace

// Registering QPalette as a metatype lets it be a column in QTest's data table.
Q_DECLARE_METATYPE(QPalette)

// What a screen reader is told of the program's windows.
class AccessibilityTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibility(); }

    void init()
    {
        ProgramWindowsTest::init();
        // Every test starts with the help editor open, so its children can be listed and its
        // visibility toggled.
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
        // The editor is closed first, so only the press action can make it visible again.
        // QTRY_VERIFY waits because the window may appear only after events are processed.
        program->windows->helpEditor().close();
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(program->windows->helpEditor().isVisible());
    }

    // The focus mark shows what Space and Enter would press; the style's own
    // frame would be drawn in the highlight colour the label is filled with.
    void editHelp_showsAFocusMarkWhileItHasTheFocus_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << darkPalette();
    }

    void editHelp_showsAFocusMarkWhileItHasTheFocus()
    {
        QFETCH(QPalette, palette);
        const QPalette original = QApplication::palette();
        // The original palette is restored right after the two grabs and before any check. A
        // failing QCOMPARE returns from the test and would otherwise leave this palette in place
        // for later tests.
        QApplication::setPalette(palette);
        ScriptedMessageBox noMessages;
        DirectoryListHelp viewer([] { return QDir::tempPath(); }, {}, noMessages);
        QVERIFY(showAndActivate(&viewer));
        auto* editHelp = viewer.findChild<ClickableLabel*>("EditHelp");
        // Moving the focus to lstHelp first ensures the unfocused picture is taken without the
        // mark.
        viewer.findChild<QWidget*>("lstHelp")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!editHelp->hasFocus());
        const QImage unfocused = editHelp->grab().toImage();
        editHelp->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editHelp->hasFocus());
        const QImage focused = editHelp->grab().toImage();
        QApplication::setPalette(original);

        const QList<QPoint> mark = differingPixels(unfocused, focused);
        // A frame just inside the label's edge, less where it meets the caption.
        const int edge = 2 * (editHelp->width() + editHelp->height());
        QVERIFY2(mark.size() >= edge / 2, qPrintable(QString::number(mark.size())));
        const QColor text = editHelp->palette().color(editHelp->foregroundRole());
        const QColor fill = editHelp->palette().color(editHelp->backgroundRole());
        // If the text and fill colours were equal, the check below could not tell the mark from
        // the background.
        QVERIFY(text != fill);
        // Every changed pixel must be drawn in the label's text colour, which rules out a frame
        // drawn in the highlight colour that fills the label.
        for (const QPoint& point : mark)
            QCOMPARE(focused.pixelColor(point), text);
    }

    // A screen reader announces the tree's column by its caption.
    void directoryTree_columnIsNamedByItsCaption()
    {
        auto* tree = program->windows->mainWindow().findChild<QTreeView*>("Dir1");
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree);
        QStringList headers;
        for (int i = 0; i < view->childCount(); ++i) {
            QAccessibleInterface* child = view->child(i);
            // A child can be null or a role other than a header; only ColumnHeader children are
            // collected.
            if (child && child->role() == QAccessible::ColumnHeader)
                headers.append(child->text(QAccessible::Name));
        }
        QCOMPARE(headers, QStringList{"Directory Path"});
    }

    void hiddenControls_areNotExposed()
    {
        // The exact list means any other exposed child of the help editor fails the test.
        QCOMPARE(childNames(&program->windows->helpEditor()),
                 (QStringList{"TextDisplay", "cmdSave"}));
        const QStringList client = childNames(program->windows->mainWindow().centralWidget());
        QVERIFY(client.contains("lstAllFiles"));
        // txtThisPath is checked to be absent among the central widget's accessible children.
        QVERIFY(!client.contains("txtThisPath"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
