#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class DirectoryTree;

// What the directory tree's tests share: a fresh directory for each test
// function, below the test's own directory, and trees started in it.
class TreeTest : public QObject {
    Q_OBJECT

protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    // Directories read in the fixture: the folders above it belong to the
    // machine, and other programs (tests running alongside) change them.
    int fixtureListings(const DirectoryTree& tree) const;
    // start holding: empty/, files/ (files only), hidden/.git/, branch/sub/,
    // linked/ (a link to branch only), many/ (2100 files, no subdirectory).
    QString makeMarkFixture();

    QString originalDirectory;
    std::optional<QTemporaryDir> root;
};

QString twelveLevels();
// A directory with subdirectories a, b (holding b1 and b2), c, d01 … d40
// and a file, at path.
QString makeCloneAt(const QString& path);
// levels directories called "d", one inside the other, below path.
QString makeChain(const QString& path, int levels);

// A tree started in start, shown at the main window's size for it. To
// count what a refresh reads, wait until the fixture is older than the
// file system's clock tick: else it is read once more to be sure.
enum class Wait { No, ForSettledStamps };
std::unique_ptr<DirectoryTree> startTree(const QString& start, Wait wait = Wait::No);

// The row of a directory already read into the tree.
QModelIndex rowFor(const DirectoryTree& tree, const QString& path);
// The same, scrolled into view and painted.
QModelIndex paintedRowFor(DirectoryTree& tree, const QString& path);
QPoint onName(const DirectoryTree& tree, const QModelIndex& index);
// The current row lies in the view, its expand mark and name too.
void checkCurrentRowInView(const DirectoryTree& tree);
// setPath(""), and the reading of every shown directory it starts.
void refreshInPlace(DirectoryTree& tree);
void postKey(DirectoryTree& tree, Qt::Key key, int times);
