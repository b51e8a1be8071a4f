#include "directory_tree/directory_tree.h"
#include "tests/directory_tree/tree_test.h"
#include "tests/support/windows.h"

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The directory list's expand marks, and its refresh in place.
class DirectoryTreeRefreshTest : public TreeTest {
    Q_OBJECT

private slots:
    void expandMarks_tellWhetherThereAreSubdirectories()
    {
        const QString start = makeMarkFixture();
        const auto started = startTree(start);
        DirectoryTree& tree = *started;
        const QList<std::pair<QString, bool>> expected{
            {"empty", false}, {"files", false}, {"hidden", false}, // a dot directory only
            {"branch", true}, {"linked", true},                    // a link to a directory
            {"many", true}, // more names than are looked through
        };
        // The rows are in view from the start: their marks are learned as they
        // are first painted, and the view drops a mark it drew before the
        // answer came, without anything else (such as the focus) changing.
        tree.viewport()->repaint();
        QVERIFY(waitForTreeReads(*static_cast<const DirectoryTreeModel*>(tree.model())));
        for (const auto& [name, marked] : expected) {
            const QModelIndex row = rowFor(tree, start + "/" + name);
            QVERIFY2(tree.model()->hasChildren(row) == marked, qPrintable(name));
            QVERIFY2(drawsExpandMark(tree, row) == marked, qPrintable(name));
        }
        // A directory whose last subdirectory went away loses its mark at the
        // next look, though nothing else about the rows around it changed.
        QVERIFY(QDir(start + "/branch/sub").removeRecursively());
        QTest::qWait(60); // the folder's new times settle (see startTree)
        refreshInPlace(tree);
        tree.viewport()->repaint();
        QTRY_VERIFY(!tree.model()->hasChildren(rowFor(tree, start + "/branch")));
        QVERIFY(!drawsExpandMark(tree, rowFor(tree, start + "/branch")));
    }

    // Clicks on an expand mark's place only expand or collapse, also after the
    // mark vanished because the directory turned out to have no subdirectories.
    void expandMarkPlace_isNeverARowClick_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double-click, mark vanishes") << "many" << true;
        QTest::newRow("double-click, no mark") << "empty" << true;
        QTest::newRow("click, mark stays") << "branch" << false;
    }

    void expandMarkPlace_isNeverARowClick()
    {
        QFETCH(QString, name);
        QFETCH(bool, doubleClick);
        const QString start = makeMarkFixture();
        const auto started = startTree(start);
        DirectoryTree& tree = *started;
        const QModelIndex row = paintedRowFor(tree, start + "/" + name);
        const QRect rect = tree.visualRect(row);
        const QPoint mark(rect.left() - tree.indentation() / 2, rect.center().y());
        const bool hadMark = tree.model()->hasChildren(row);
        QSignalSpy clicks(&tree, &DirectoryTree::directoryClicked);
        if (doubleClick)
            QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, mark);
        else
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, mark);
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(tree.currentDirectory(), start);
        if (!doubleClick)
            QCOMPARE(tree.isExpanded(row), hadMark);
    }

    void refresh_keepsExpansionAndScrolling_andReadsOnlyWhatChanged()
    {
        const QString start = QDir(root->path()).filePath("start");
        for (int i = 0; i < 300; ++i)
            QVERIFY(QDir().mkpath(QString("%1/many/sub%2").arg(start).arg(i, 3, 10, QChar('0'))));
        QVERIFY(QDir().mkpath(start + "/other"));
        const auto started = startTree(start, Wait::ForSettledStamps);
        DirectoryTree& tree = *started;
        const QModelIndex many = rowFor(tree, start + "/many");
        tree.expand(many);
        QVERIFY(waitForTreeReads(*static_cast<const DirectoryTreeModel*>(tree.model())));
        tree.setCurrentIndex(rowFor(tree, start + "/many/sub150"));
        tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->value() + 3);
        QVERIFY(tree.visualRect(tree.currentIndex()).isValid());
        const int listings = fixtureListings(tree);
        const int scrolled = tree.verticalScrollBar()->value();
        refreshInPlace(tree);
        QCOMPARE(fixtureListings(tree), listings);
        QCOMPARE(tree.verticalScrollBar()->value(), scrolled);

        QVERIFY(QDir().mkdir(start + "/many/sub999"));
        QVERIFY(QDir().rmdir(start + "/many/sub010"));
        QTest::qWait(60);
        refreshInPlace(tree);
        QCOMPARE(fixtureListings(tree), listings + 1);
        QVERIFY(tree.isExpanded(rowFor(tree, start + "/many")));
        QCOMPARE(tree.model()->rowCount(rowFor(tree, start + "/many")), 300);
        QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
        QCOMPARE(tree.currentDirectory(), start + "/many/sub150");

        // The current row's directory goes away: its parent takes its place.
        QVERIFY(QDir().rmdir(start + "/many/sub150"));
        refreshInPlace(tree);
        QCOMPARE(tree.currentDirectory(), start + "/many");
        checkCurrentRowInView(tree);
        QCOMPARE(tree.path(), start);
    }
};

QTEST_MAIN(DirectoryTreeRefreshTest)
#include "tst_directory_tree_refresh.moc"
