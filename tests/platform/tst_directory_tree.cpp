#include "files/directory_reader.h"
#include "files/name_codec.h"
#include "files/open_directory.h"
#include "files/subdirectories.h"
#include "platform/directory_tree.h"
#include "platform/fonts.h"
#include "tests/support/fixtures.h"
#include "tests/support/windows.h"

#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The directory list at any depth: started in a directory, moved with keys and
// clicks, and refreshed in place.
class DirectoryTreeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { originalDirectory = QDir::currentPath(); }

    void init()
    {
        // Below the test's own directory rather than /tmp, which other programs
        // change at any time: refreshes here must find nothing changed.
        root.emplace(QDir(originalDirectory).filePath("tree-XXXXXX"));
        QVERIFY(root->isValid());
    }

    void cleanup()
    {
        QDir::setCurrent(originalDirectory);
        removeTree(root->path());
    }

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
        for (const auto& [name, marked] : expected) {
            const QModelIndex row = paintedRowFor(tree, start + "/" + name);
            QVERIFY2(tree.model()->hasChildren(row) == marked, qPrintable(name));
        }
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

    // Directories read in the fixture: the folders above it belong to the
    // machine, and other programs (tests running alongside) change them.
    int fixtureListings(const DirectoryTree& tree) const
    {
        const auto* model = static_cast<const DirectoryTreeModel*>(tree.model());
        return model->listingsReadBelow(rowFor(tree, root->path()));
    }

    static QString twelveLevels() { return "l01/l02/l03/l04/l05/l06/l07/l08/l09/l10/l11/l12"; }

    // A directory with subdirectories a, b (holding b1 and b2), c, d01 … d40
    // and a file, at path.
    static QString makeCloneAt(const QString& path)
    {
        for (const char* sub : {"a", "b/b1", "b/b2", "c"})
            QDir().mkpath(path + "/" + sub);
        for (int i = 1; i <= 40; ++i)
            QDir().mkpath(QString("%1/d%2").arg(path).arg(i, 2, 10, QChar('0')));
        writeFile(path + "/file.txt", "x");
        return path;
    }

    // levels directories called "d", one inside the other, below path.
    static QString makeChain(const QString& path, int levels)
    {
        QDir().mkpath(path);
        int directory = ::open(encodeBytes(path).constData(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < levels; ++level) {
            ::mkdirat(directory, "d", 0755);
            const int next = ::openat(directory, "d", O_RDONLY | O_DIRECTORY);
            ::close(directory);
            directory = next;
        }
        ::close(directory);
        QString deepest = path;
        for (int level = 0; level < levels; ++level)
            deepest += "/d";
        return deepest;
    }

    // start holding: empty/, files/ (files only), hidden/.git/, branch/sub/,
    // linked/ (a link to branch only), many/ (2100 files, no subdirectory).
    QString makeMarkFixture()
    {
        QString start = QDir(root->path()).filePath("start");
        for (const char* sub : {"empty", "files", "hidden/.git", "branch/sub", "linked", "many"})
            QDir().mkpath(start + "/" + sub);
        writeFile(start + "/files/a.txt", "x");
        QFile::link(start + "/branch", start + "/linked/to-branch");
        for (int i = 0; i < 2100; ++i)
            writeFile(QString("%1/many/%2").arg(start).arg(i), "");
        return start;
    }

    // A tree started in start, shown at the main window's size for it. To
    // count what a refresh reads, wait until the fixture is older than the
    // file system's clock tick: else it is read once more to be sure.
    enum class Wait { No, ForSettledStamps };
    static std::unique_ptr<DirectoryTree> startTree(const QString& start, Wait wait = Wait::No)
    {
        if (wait == Wait::ForSettledStamps)
            QTest::qWait(60);
        if (!enterStepByStep(start))
            qFatal("cannot start in %s", qPrintable(start));
        auto tree = std::make_unique<DirectoryTree>();
        tree->setFont(designFont()); // as in the main window
        tree->resize(233, 291);
        tree->show();
        if (!QTest::qWaitForWindowExposed(tree.get()))
            qFatal("tree not shown");
        tree->setFocus();
        if (!waitForTreeReads(*static_cast<const DirectoryTreeModel*>(tree->model())))
            qFatal("the tree did not read its way");
        QCoreApplication::processEvents();
        return tree;
    }

    // A path longer than the system takes at once is entered a step at a time.
    static bool enterStepByStep(const QString& path)
    {
        if (::chdir("/") != 0)
            return false;
        for (const QString& step : path.split('/', Qt::SkipEmptyParts)) {
            if (::chdir(encodeBytes(step).constData()) != 0)
                return false;
        }
        return true;
    }

    // The row of a directory already read into the tree.
    static QModelIndex rowFor(const DirectoryTree& tree, const QString& path)
    {
        const auto* model = static_cast<const DirectoryTreeModel*>(tree.model());
        const QModelIndex index = model->nearestIndexForPath(path);
        return model->pathOf(index) == path ? index : QModelIndex();
    }

    // The same, scrolled into view and painted.
    static QModelIndex paintedRowFor(DirectoryTree& tree, const QString& path)
    {
        const QModelIndex index = rowFor(tree, path);
        tree.scrollTo(index);
        tree.viewport()->repaint();
        // Marks are learned off the window's thread, after the paint.
        if (!waitForTreeReads(*static_cast<const DirectoryTreeModel*>(tree.model())))
            qFatal("the tree's probes did not answer");
        return index;
    }

    static QPoint onName(const DirectoryTree& tree, const QModelIndex& index)
    {
        const QRect row = tree.visualRect(index);
        return QPoint(row.left() + 6, row.center().y());
    }

    // The current row lies in the view, its expand mark and name too.
    static void checkCurrentRowInView(const DirectoryTree& tree)
    {
        const QModelIndex current = tree.currentIndex();
        QVERIFY(current.isValid());
        const QRect row = tree.visualRect(current);
        const int nameEnd =
            row.left() + tree.fontMetrics().horizontalAdvance(current.data().toString());
        const QRect viewport = tree.viewport()->rect();
        QVERIFY2(row.top() >= 0 && row.bottom() <= viewport.bottom(), "row in view");
        QVERIFY2(row.left() - tree.indentation() >= 0 && nameEnd <= viewport.right(),
                 "name in view sideways");
    }

    // setPath(""), and the reading of every shown directory it starts.
    static void refreshInPlace(DirectoryTree& tree)
    {
        tree.setPath(QString());
        QVERIFY(waitForTreeReads(*static_cast<const DirectoryTreeModel*>(tree.model())));
    }

    static void postKey(DirectoryTree& tree, Qt::Key key, int times)
    {
        for (int i = 0; i < times; ++i)
            QCoreApplication::postEvent(
                &tree, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0));
    }

    QString originalDirectory;
    std::optional<QTemporaryDir> root;
};

QTEST_MAIN(DirectoryTreeTest)
#include "tst_directory_tree.moc"
