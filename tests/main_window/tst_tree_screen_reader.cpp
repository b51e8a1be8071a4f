/*
 * Checks the directory tree through Qt's accessibility interfaces, as a screen reader reaches it.
 * Two helpers find a row among the view's accessible children by role and name and read its action
 * names. The tests check that rows follow the column header in the order the view shows them, that
 * pressing the "docs" row transfers that directory and raises a notification on the All Files
 * List, and that a row's second action is Expand or Collapse according to its state.
 */
#include "controls/accessibility.h"
#include "controls/announcement.h"
#include "directory_tree/directory_row_accessible.h"
#include "directory_tree/directory_tree.h"
#include "list_boxes/list_box.h"
#include "tests/main_window/transfer_window_test.h"
#include "tests/support/windows.h"

#include <QAccessible>
#include <QTest>

namespace {

// Only the view's direct accessible children are searched, and returns nullptr when none matches;
// the tests use that to tell a collapsed child is gone.
QAccessibleInterface* rowNamed(DirectoryTree* tree, const QString& name)
{
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree);
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* row = view->child(i);
        // The role check skips the column header, which is child 0.
        if (row && row->role() == QAccessible::TreeItem && row->text(QAccessible::Name) == name)
            return row;
    }
    return nullptr;
}

QStringList actionsOf(QAccessibleInterface* row)
{
    // A row not found gives an empty list, so the comparisons fail instead of reaching through
    // null.
    return row ? row->actionInterface()->actionNames() : QStringList{};
}

} // namespace

// The directory tree as a screen reader finds it and acts on it: a row's
// default action is the click's, with Expand and Collapse beside it, and a
// transfer says how many entries it added.
class TreeScreenReaderTest : public TransferWindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TransferWindowTest::initTestCase();
        // Accessibility is installed once for all tests, after the base set-up.
        installAccessibility();
    }

    void rows_comeInTheOrderShown_afterTheColumnHeader()
    {
        auto* tree = control<DirectoryTree>("Dir1");
        tree->expand(revealInTree(treeModel(), docs));
        // The children of docs are read later, so the test waits until they are listed.
        QTRY_VERIFY(tree->model()->rowCount(revealInTree(treeModel(), docs)) > 0);
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree);
        // Rows start at child 1, after the header.
        QCOMPARE(view->child(0)->role(), QAccessible::ColumnHeader);
        QStringList shown;
        // indexBelow walks expanded children in the order they are drawn.
        for (QModelIndex row = tree->model()->index(0, 0, tree->rootIndex()); row.isValid();
             row = tree->indexBelow(row))
            shown.append(row.data().toString());
        QStringList exposed;
        for (int i = 1; i < view->childCount(); ++i) {
            // Each child must report its own position back, or a reader moving by index would land
            // elsewhere.
            QCOMPARE(view->indexOfChild(view->child(i)), i);
            exposed.append(view->child(i)->text(QAccessible::Name));
        }
        QCOMPARE(exposed, shown);
        // Makes sure the expanded child is among them, so two empty lists cannot pass.
        QVERIFY(exposed.contains("sub"));
    }

    void press_transfersTheRowsDirectory_andAnnouncesTheEntriesAdded()
    {
        auto* tree = control<DirectoryTree>("Dir1");
        revealInTree(treeModel(), docs);
        QAccessibleInterface* row = rowNamed(tree, "docs");
        QVERIFY(row);
        QCOMPARE(actionsOf(row).value(0), QAccessibleActionInterface::pressAction());
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        auto* allFiles = control<ListBox>("lstAllFiles");
        QTRY_COMPARE(allFiles->listCount(), 8); // the directory line and seven names
        QCOMPARE(tree->currentDirectory(), docs);

        auto* announcement = allFiles->findChild<Announcement*>();
        QVERIFY(announcement);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(announcement);
        QCOMPARE(spoken->role(), QAccessible::Notification);
        // Eight entries: the directory line counts along with the seven names.
        QCOMPARE(spoken->text(QAccessible::Name),
                 QString("8 entries added to the All Files List."));
        // The notification belongs to the list box itself.
        QCOMPARE(spoken->parent()->object(), allFiles);
        QVERIFY(!spoken->state().invisible);
        QVERIFY(messages->shown.isEmpty());
    }

    void expandAndCollapse_standBesidePress_whereTheRowHasSubdirectories()
    {
        auto* tree = control<DirectoryTree>("Dir1");
        const QPersistentModelIndex index = revealInTree(treeModel(), docs);
        const QStringList collapsed{QAccessibleActionInterface::pressAction(),
                                    DirectoryRowAccessible::expandAction()};
        // Whether docs has subdirectories is learned later, so the wait repeats.
        QTRY_COMPARE(actionsOf(rowNamed(tree, "docs")), collapsed);
        rowNamed(tree, "docs")->actionInterface()->doAction(DirectoryRowAccessible::expandAction());
        QTRY_VERIFY(tree->isExpanded(index));
        QTRY_VERIFY(rowNamed(tree, "sub"));
        QCOMPARE(actionsOf(rowNamed(tree, "docs")),
                 (QStringList{QAccessibleActionInterface::pressAction(),
                              DirectoryRowAccessible::collapseAction()}));
        rowNamed(tree, "docs")
            ->actionInterface()
            ->doAction(DirectoryRowAccessible::collapseAction());
        QTRY_VERIFY(!tree->isExpanded(index));
        QVERIFY(!rowNamed(tree, "sub"));
        // A directory without subdirectories offers the click alone, once known.
        QTRY_COMPARE(actionsOf(rowNamed(tree, "empty")),
                     QStringList{QAccessibleActionInterface::pressAction()});
    }
};

QTEST_MAIN(TreeScreenReaderTest)
#include "tst_tree_screen_reader.moc"
