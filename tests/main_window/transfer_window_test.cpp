/*
 * Builds the fixture shared by the main-window tests. Each test function gets a fresh temporary
 * tree: a start directory, a docs folder of varied names and an empty folder. It then gets a shown
 * and activated DirectoryTransfer window wired to scripted message and save dialogs, with the
 * working directory set to start. cleanup destroys the window before it restores the working
 * directory and removes the tree. Helpers find named controls, fill a large folder, and click Dir1
 * rows at a point on the row's name.
 */
#include "tests/main_window/transfer_window_test.h"

#include "directory_tree/directory_tree.h"
#include "files/name_codec.h"
#include "tests/support/fixtures.h"
#include "tests/support/windows.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

void TransferWindowTest::initTestCase()
{
    // Saved once, because init moves the working directory for every test and cleanup must put it
    // back.
    originalDirectory = QDir::currentPath();
}

void TransferWindowTest::init()
{
    root.emplace();
    QVERIFY(root->isValid());
    start = QDir(root->path()).filePath("start");
    docs = start + "/docs";
    QVERIFY(QDir().mkpath(docs + "/sub"));
    QVERIFY(QDir().mkpath(start + "/empty"));
    for (const char* name : {"a.txt", "b.txt", "c.TXT", "d.text", "e.tx", "txt", ".hidden"})
        writeFile(docs + "/" + name, "x");
    // Written from raw bytes rather than a QString, so the name keeps exactly these bytes;
    // encodeBytes gives the docs path in the same byte form.
    writeRawFile(encodeBytes(docs) + "/caf\xe9.txt", "x");
    // The window is made after this, so it takes start as its working directory.
    QVERIFY(QDir::setCurrent(start));

    messages.emplace();
    dialog.emplace();
    window.emplace(*messages, *dialog);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*window));
    window->activate();
    QVERIFY(waitForTreeReads(treeModel())); // the way to the start is shown
}

void TransferWindowTest::cleanup()
{
    // The window goes first, so nothing of it still uses the tree when the directory is restored
    // and the tree removed.
    window.reset();
    QDir::setCurrent(originalDirectory);
    removeTree(root->path());
}

QAction* TransferWindowTest::menuCommand(const char* name) const
{
    return control<QAction>(name);
}

QPoint TransferWindowTest::onName(const DirectoryTree* tree, const QModelIndex& index)
{
    const QRect row = tree->visualRect(index);
    // Six pixels in from the left edge lands on the name even when the row's right end lies
    // outside the viewport.
    return QPoint(row.left() + 6, row.center().y());
}

QStringList TransferWindowTest::createManyFiles(int count)
{
    const QByteArray folder = encodeBytes(many());
    // Made through the encoded bytes with mode 0755; any failure is fatal, since every caller
    // depends on the folder.
    if (::mkdir(folder.constData(), 0755) != 0)
        qFatal("cannot make %s", folder.constData());
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Zero-padded to six digits, so 7 gives f000007.dat and name order follows creation order
        // for counts below a million.
        const QByteArray name = "f" + QByteArray::number(i).rightJustified(6, '0') + ".dat";
        writeRawFile(folder + '/' + name, "");
        names.append(QString::fromLatin1(name));
    }
    window->activate(); // the tree shows the new directory
    if (!waitForTreeReads(treeModel()))
        qFatal("the tree did not read the new directory");
    return names;
}

DirectoryTreeModel& TransferWindowTest::treeModel()
{
    // The cast relies on Dir1's model being a DirectoryTreeModel.
    return *static_cast<DirectoryTreeModel*>(control<DirectoryTree>("Dir1")->model());
}

void TransferWindowTest::clickDirectory(const QString& path)
{
    const QModelIndex index = revealInTree(treeModel(), path);
    QCOMPARE(treeModel().pathOf(index), path);
    clickRow(index);
}

void TransferWindowTest::clickRow(const QModelIndex& index)
{
    auto* tree = control<DirectoryTree>("Dir1");
    const QString path = treeModel().pathOf(index);
    // Expanding the parent and scrolling to the row first puts it in view, so the click lands on
    // it.
    tree->expand(index.parent());
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onName(tree, index));
    if (QFileInfo::exists(path)) // one that is gone leaves the tree
        QCOMPARE(tree->currentDirectory(), path);
}
