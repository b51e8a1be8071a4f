/*
 * Supplies the fixture and helpers for the directory-tree tests. Each test gets a fresh folder
 * below the starting directory, and helpers build folder layouts there on disk. startTree changes
 * the process's current directory into the start folder, then shows a DirectoryTree and waits for
 * its model's reads to finish. cleanup restores the directory before removing the test folder.
 * Further helpers map paths to model rows, and rows to points and in-view checks. They wait after
 * painting, because marks are learned off the window's thread.
 */
#include "tests/directory_tree/tree_test.h"

#include "controls/fonts.h"
#include "directory_tree/directory_tree.h"
#include "files/name_codec.h"
#include "tests/support/fixtures.h"
#include "tests/support/windows.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void TreeTest::initTestCase()
{
    // Saved once, so cleanup can return here after a test has moved into its own tree.
    originalDirectory = QDir::currentPath();
}

void TreeTest::init()
{
    // Below the test's own directory rather than /tmp, which other programs
    // change at any time: refreshes here must find nothing changed.
    root.emplace(QDir(originalDirectory).filePath("tree-XXXXXX"));
    QVERIFY(root->isValid());
}

void TreeTest::cleanup()
{
    // The directory is restored first, because a test may still be standing inside the tree that
    // is about to be removed.
    QDir::setCurrent(originalDirectory);
    removeTree(root->path());
}

int TreeTest::fixtureListings(const DirectoryTree& tree) const
{
    const auto* model = static_cast<const DirectoryTreeModel*>(tree.model());
    // Counts only the listings read below the fixture's root row, so reads elsewhere in the tree
    // are left out.
    return model->listingsReadBelow(rowFor(tree, root->path()));
}

QString TreeTest::makeMarkFixture()
{
    // The layout has an empty folder, one holding a file, one holding only a hidden ".git", a
    // nested branch, a symbolic link to that branch, and a folder of 2100 files.
    QString start = QDir(root->path()).filePath("start");
    for (const char* sub : {"empty", "files", "hidden/.git", "branch/sub", "linked", "many"})
        QDir().mkpath(start + "/" + sub);
    writeFile(start + "/files/a.txt", "x");
    QFile::link(start + "/branch", start + "/linked/to-branch");
    // Empty files named "0" to "2099".
    for (int i = 0; i < 2100; ++i)
        writeFile(QString("%1/many/%2").arg(start).arg(i), "");
    return start;
}

QString twelveLevels()
{
    return "l01/l02/l03/l04/l05/l06/l07/l08/l09/l10/l11/l12";
}

QString makeCloneAt(const QString& path)
{
    // Top-level folders a, b, c and d01 to d40 are created, with b01 style numbers padded to two
    // digits, b holding b1 and b2, and a file.txt beside them.
    for (const char* sub : {"a", "b/b1", "b/b2", "c"})
        QDir().mkpath(path + "/" + sub);
    for (int i = 1; i <= 40; ++i)
        QDir().mkpath(QString("%1/d%2").arg(path).arg(i, 2, 10, QChar('0')));
    writeFile(path + "/file.txt", "x");
    return path;
}

QString makeChain(const QString& path, int levels)
{
    QDir().mkpath(path);
    // Each level is created and opened relative to the previous one with mkdirat and openat, so no
    // call needs the full path, which can grow longer than the system accepts at once. The result
    // is the full path of the deepest "d".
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

namespace {

// A path longer than the system takes at once is entered a step at a time.
bool enterStepByStep(const QString& path)
{
    // Starting at "/" makes each step relative, and the path is taken from the root even if it has
    // no leading slash.
    if (::chdir("/") != 0)
        return false;
    for (const QString& step : path.split('/', Qt::SkipEmptyParts)) {
        if (::chdir(encodeBytes(step).constData()) != 0)
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<DirectoryTree> startTree(const QString& start, Wait wait)
{
    // With Wait::ForSettledStamps, 60 ms pass before the tree starts.
    if (wait == Wait::ForSettledStamps)
        QTest::qWait(60);
    // These failures stop the whole run with qFatal, since QVERIFY can only return from a function
    // that returns nothing.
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

QModelIndex rowFor(const DirectoryTree& tree, const QString& path)
{
    const auto* model = static_cast<const DirectoryTreeModel*>(tree.model());
    const QModelIndex index = model->nearestIndexForPath(path);
    // The nearest row may be for some other path, so only an exact match is returned, and
    // otherwise an invalid index.
    return model->pathOf(index) == path ? index : QModelIndex();
}

QModelIndex paintedRowFor(DirectoryTree& tree, const QString& path)
{
    const QModelIndex index = rowFor(tree, path);
    // Scrolling to the row and then repainting at once gets the row painted, so the wait below
    // covers whatever that paint sets off.
    tree.scrollTo(index);
    tree.viewport()->repaint();
    // Marks are learned off the window's thread, after the paint.
    if (!waitForTreeReads(*static_cast<const DirectoryTreeModel*>(tree.model())))
        qFatal("the tree's probes did not answer");
    return index;
}

QPoint onName(const DirectoryTree& tree, const QModelIndex& index)
{
    const QRect row = tree.visualRect(index);
    // Six pixels in from the row's left edge at mid-height, a point at the start of the name.
    return QPoint(row.left() + 6, row.center().y());
}

void checkCurrentRowInView(const DirectoryTree& tree)
{
    const QModelIndex current = tree.currentIndex();
    QVERIFY(current.isValid());
    const QRect row = tree.visualRect(current);
    // The name's right end is the row's left edge plus the width of its display text in the tree's
    // font.
    const int nameEnd =
        row.left() + tree.fontMetrics().horizontalAdvance(current.data().toString());
    const QRect viewport = tree.viewport()->rect();
    QVERIFY2(row.top() >= 0 && row.bottom() <= viewport.bottom(), "row in view");
    // Subtracting the indentation also requires the indentation before the name to be within view.
    QVERIFY2(row.left() - tree.indentation() >= 0 && nameEnd <= viewport.right(),
             "name in view sideways");
}

void refreshInPlace(DirectoryTree& tree)
{
    // The empty path is what this helper relies on to refresh in place; the wait then lets the
    // rereads finish.
    tree.setPath(QString());
    QVERIFY(waitForTreeReads(*static_cast<const DirectoryTreeModel*>(tree.model())));
}

void postKey(DirectoryTree& tree, Qt::Key key, int times)
{
    // The events are posted, not sent, so all of them queue up and are handled when the event loop
    // next runs. Every press after the first is flagged as auto-repeat, as when a key is held
    // down.
    for (int i = 0; i < times; ++i)
        QCoreApplication::postEvent(
            &tree, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), i > 0));
}
