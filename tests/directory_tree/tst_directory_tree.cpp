#include "directory_tree/directory_tree.h"
#include "files/directory_reader.h"
#include "tests/directory_tree/tree_test.h"
#include "tests/support/windows.h"

#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The directory list at any depth: started in a directory, and moved with
// keys and clicks as near the top.
class DirectoryTreeTest : public TreeTest {
    Q_OBJECT

private slots:
    void start_theWorkingDirectoryIsCurrent_andEveryShownNameFits()
    {
        const QString deep = makeCloneAt(QDir(root->path()).filePath(twelveLevels()));
        QVERIFY(QDir().mkdir(deep + "/a line\nbreak"));
        // Narrow characters, each a fraction of a pixel narrower than a whole
        // pixel: measured by whole pixels, such a name ends far past its column.
        QVERIFY(QDir().mkdir(deep + "/10.0.0.1,10.0.0.2,10.0.0.3,10.0.0.4,10.0.0.5,10.0.0.6,"
                                    "10.0.0.7,10.0.0.8,10.0.0."));
        QVERIFY(QDir().mkdir(deep + '/' + QString("1.").repeated(39) + '1'));
        const auto started = startTree(deep);
        DirectoryTree& tree = *started;
        QCOMPARE(tree.path(), deep);
        const QModelIndex broken = rowFor(tree, deep + "/a line\nbreak");
        QCOMPARE(broken.data().toString(), QString("a line") + QChar(0x2424) + "break");
        QCOMPARE(tree.currentDirectory(), deep);
        QVERIFY(tree.isExpanded(tree.currentIndex()));
        checkCurrentRowInView(tree);
        for (QModelIndex row = tree.indexAt(QPoint(0, 0)); row.isValid();
             row = tree.indexBelow(row)) {
            const qreal nameEnd =
                tree.visualRect(row).left() + tree.horizontalScrollBar()->value() +
                QFontMetricsF(tree.font()).horizontalAdvance(row.data().toString());
            QVERIFY2(nameEnd <= tree.header()->sectionSize(0),
                     qPrintable(row.data().toString() + " is cut off"));
        }
    }

    void start_inADotDirectory_showsTheWayThereButNoOtherDotDirectory()
    {
        const QString start = QDir(root->path()).filePath("home/.config/tool");
        QVERIFY(QDir().mkpath(start));
        QVERIFY(QDir().mkpath(QDir(root->path()).filePath("home/.cache")));
        const auto tree = startTree(start);
        QCOMPARE(tree->currentDirectory(), start);
        QVERIFY(rowFor(*tree, QDir(root->path()).filePath("home/.config")).isValid());
        QVERIFY(!rowFor(*tree, QDir(root->path()).filePath("home/.cache")).isValid());
    }

    // Each key moves at depth exactly as near the top: the same keys from the
    // same place in two copies of one directory, one two levels below the
    // temporary directory and one twelve, end on the same row of each copy.
    void keys_moveAtDepthAsNearTheTop_data()
    {
        QTest::addColumn<QList<int>>("keys");
        // Relative to the copy, or anyRelative (the same in both copies), or
        // null: the same absolute path in both.
        QTest::addColumn<QString>("expected");
        QTest::newRow("Down") << QList<int>{Qt::Key_Down} << "a";
        QTest::newRow("Down Down Up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << "a";
        QTest::newRow("Up") << QList<int>{Qt::Key_Up} << "..";
        QTest::newRow("Right on a closed directory opens it")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right} << "b";
        QTest::newRow("Right Down goes into it")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down} << "b/b1";
        QTest::newRow("Right Left Down skips it")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down}
            << "c";
        QTest::newRow("Left Right Down: closed and opened again")
            << QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Down} << "a";
        QTest::newRow("Left Left") << QList<int>{Qt::Key_Left, Qt::Key_Left} << anyRelative;
        QTest::newRow("PageDown") << QList<int>{Qt::Key_PageDown} << anyRelative;
        QTest::newRow("PageDown PageUp")
            << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp} << anyRelative;
        QTest::newRow("Home") << QList<int>{Qt::Key_Home} << QString();
        QTest::newRow("End") << QList<int>{Qt::Key_End} << QString();
        QTest::newRow("typing a name") << QList<int>{Qt::Key_C} << "c";
    }

    void keys_moveAtDepthAsNearTheTop()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        const QString nearTop = makeCloneAt(QDir(root->path()).filePath("top/x"));
        const QString deep = makeCloneAt(QDir(root->path()).filePath(twelveLevels()));
        QStringList reached;
        for (const QString& start : {nearTop, deep}) {
            const auto started = startTree(start);
            DirectoryTree& tree = *started;
            QSignalSpy clicks(&tree, &DirectoryTree::directoryClicked);
            for (const int key : keys) {
                QTest::keyClick(&tree, Qt::Key(key));
                checkCurrentRowInView(tree);
                if (key == Qt::Key_End)
                    QVERIFY(!tree.indexBelow(tree.currentIndex()).isValid());
                if (key == Qt::Key_Home)
                    QCOMPARE(tree.currentDirectory(), QString("/"));
            }
            // Space and a click act on the row that is current.
            const QString current = tree.currentDirectory();
            QTest::keyClick(&tree, Qt::Key_Space);
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                              onName(tree, tree.currentIndex()));
            QCOMPARE(clicks.size(), 2);
            QCOMPARE(clicks[0].first().toString(), current);
            QCOMPARE(clicks[1].first().toString(), current);
            reached.append(expected.isNull()
                               ? current
                               : QDir::cleanPath(QDir(start).relativeFilePath(current)));
        }
        QCOMPARE(reached[1], reached[0]);
        if (!expected.isNull() && expected != anyRelative)
            QCOMPARE(reached[0], expected);
    }

    // A chain two thousand levels deep: moving, Space and refreshing act as
    // they do near the top, and a refresh reads nothing that did not change.
    void chainTwoThousandLevelsDeep_movesAndRefreshesAsNearTheTop()
    {
        const QString nearTop = makeChain(QDir(root->path()).filePath("near"), 40);
        const QString deep = makeChain(QDir(root->path()).filePath("deep"), 2000);
        QStringList pagedFromDeepest;
        for (const QString& start : {nearTop, deep}) {
            const auto started = startTree(start, Wait::ForSettledStamps);
            DirectoryTree& tree = *started;
            QCOMPARE(tree.currentDirectory(), start);
            checkCurrentRowInView(tree);
            const int scrolledSideways = tree.horizontalScrollBar()->value();
            QTest::keyClick(&tree, Qt::Key_Up);
            QCOMPARE(tree.currentDirectory(), parentPath(start));
            checkCurrentRowInView(tree);
            QTest::keyClick(&tree, Qt::Key_Down);
            QCOMPARE(tree.currentDirectory(), start);
            QTest::keyClick(&tree, Qt::Key_PageUp);
            checkCurrentRowInView(tree);
            pagedFromDeepest.append(QDir(start).relativeFilePath(tree.currentDirectory()));
            QSignalSpy clicks(&tree, &DirectoryTree::directoryClicked);
            QTest::keyClick(&tree, Qt::Key_Space);
            QCOMPARE(clicks.value(0).value(0).toString(), tree.currentDirectory());

            const QPoint scrolled(tree.horizontalScrollBar()->value(),
                                  tree.verticalScrollBar()->value());
            const int listings = fixtureListings(tree);
            refreshInPlace(tree);
            QCOMPARE(fixtureListings(tree), listings);
            QCOMPARE(QPoint(tree.horizontalScrollBar()->value(), tree.verticalScrollBar()->value()),
                     scrolled);
            QVERIFY(scrolledSideways > 0 || start == nearTop);
        }
        QCOMPARE(pagedFromDeepest[1], pagedFromDeepest[0]);
    }

    // Five thousand levels deep, only the last levels of the way are laid out:
    // the rows at the top show their whole path, and Left on them moves up
    // through every level to "/".
    void chainFiveThousandLevelsDeep_showsItsLastLevels_andLeftReachesTheTop()
    {
        const QString deep = makeChain(QDir(root->path()).filePath("deep"), 5000);
        const auto started = startTree(deep);
        DirectoryTree& tree = *started;
        QCOMPARE(tree.currentDirectory(), deep);
        checkCurrentRowInView(tree);
        QVERIFY(tree.rootIndex().isValid());
        const auto* model = static_cast<const DirectoryTreeModel*>(tree.model());
        QString formerTop;
        for (int move = 0; tree.rootIndex().isValid(); ++move) {
            QVERIFY2(move < 8, "Left did not reach the top");
            QTest::keyClick(&tree, Qt::Key_Home);
            const QString top = tree.currentDirectory();
            QCOMPARE(tree.currentIndex().data().toString(), top); // its whole path
            QVERIFY(formerTop.isEmpty() || formerTop.startsWith(top + '/'));
            formerTop = top;
            QTest::keyClick(&tree, Qt::Key_Left); // closes it
            QTest::keyClick(&tree, Qt::Key_Left); // its parent, out of sight until now
            QCOMPARE(tree.currentDirectory(), parentPath(top));
            checkCurrentRowInView(tree);
        }
        QTest::keyClick(&tree, Qt::Key_Home);
        QCOMPARE(tree.currentDirectory(), QString("/"));
        QCOMPARE(tree.currentIndex().data().toString(), QString("/"));
        QCOMPARE(model->depthOf(tree.currentIndex()), 0);
    }

    // Held keys: thirty queued presses of Enter open the directory once, and
    // thirty of Down read no directory in full.
    void heldKeys_readADirectoryOnceAfterTheRun()
    {
        const QString start = QDir(root->path()).filePath("start");
        for (int i = 0; i < 50; ++i)
            QVERIFY(QDir().mkpath(QString("%1/dir%2/sub").arg(start).arg(i, 2, 10, QChar('0'))));
        const auto started = startTree(start, Wait::ForSettledStamps);
        DirectoryTree& tree = *started;
        tree.setCurrentIndex(rowFor(tree, start + "/dir00"));
        int listings = fixtureListings(tree);
        postKey(tree, Qt::Key_Down, 30);
        QCoreApplication::processEvents();
        QCOMPARE(tree.currentDirectory(), start + "/dir30");
        QCOMPARE(fixtureListings(tree), listings);
        postKey(tree, Qt::Key_Return, 30);
        QCoreApplication::processEvents();
        QTRY_COMPARE(tree.path(), start + "/dir30");
        QVERIFY(tree.isExpanded(tree.currentIndex()));
        QCOMPARE(fixtureListings(tree), listings + 1);

        // A key queued after Enter acts on the folder Enter opened.
        tree.setCurrentIndex(rowFor(tree, start + "/dir31"));
        postKey(tree, Qt::Key_Return, 1);
        postKey(tree, Qt::Key_Down, 1);
        QCoreApplication::processEvents();
        QCOMPARE(tree.path(), start + "/dir31");
        QCOMPARE(tree.currentDirectory(), start + "/dir31/sub");
    }

private:
    static inline const QString anyRelative = QStringLiteral("*");
};

QTEST_MAIN(DirectoryTreeTest)
#include "tst_directory_tree.moc"
