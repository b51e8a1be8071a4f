// DirectoryTreeModel: a large directory whose link count shows it has no
// subdirectory of its own is shown before it is read. Only links could add
// rows to it, and they are looked for afterwards, a part at a time, while the
// window goes on: at start in a directory of a million files the tree does not
// wait for them.

#include "platform/directory_tree_model.h"
#include "platform/directory_tree_node.h"

namespace {

// Bytes of directory entries from which reading is put off: some thousands of
// names, whose reading takes a few milliseconds.
constexpr qint64 largeDirectory = qint64{64} * 1024;
// About ten milliseconds of reading per turn of the event loop.
constexpr int namesPerTurn = 20000;

} // namespace

SubdirectoryListing DirectoryTreeModel::listingOf(Node* node, const OpenDirectory& directory)
{
    dropLinkScan(node); // a new reading replaces one not finished
    if (!defersListing(directory)) {
        ++listingCount;
        ++node->timesListed;
        return readSubdirectories(directory, pathOf(node));
    }
    SubdirectoryListing notYetRead;
    notYetRead.stamp = directory.stamp();
    notYetRead.stampSettled = stampIsSettled(notYetRead.stamp);
    startLinkScan(node, directory);
    linkScans.back()->stamp = notYetRead.stamp;
    return notYetRead;
}

bool DirectoryTreeModel::defersListing(const OpenDirectory& directory) const
{
    return directory.stamp().size >= largeDirectory && onlyLinksMayLeadToDirectories(directory);
}

void DirectoryTreeModel::startLinkScan(Node* node, const OpenDirectory& directory)
{
    linkScans.push_back(std::unique_ptr<LinkScan>(new LinkScan{
        QPersistentModelIndex(indexOf(node)), FileStamp(), LinkedDirectoryScan(directory)}));
    linkScanTimer.start();
}

void DirectoryTreeModel::dropLinkScan(const Node* node)
{
    std::erase_if(linkScans, [&](const auto& scan) {
        return scan->directory.isValid() && nodeOf(scan->directory) == node;
    });
}

void DirectoryTreeModel::continueLinkScans()
{
    if (linkScans.empty()) {
        linkScanTimer.stop();
        return;
    }
    LinkScan& current = *linkScans.front();
    if (current.directory.isValid() && current.scan.readMore(namesPerTurn))
        return;
    const std::unique_ptr<LinkScan> done = std::move(linkScans.front());
    linkScans.erase(linkScans.begin());
    ++listingCount;
    if (!done->directory.isValid())
        return; // gone: nothing to add
    Node* node = nodeOf(done->directory);
    ++node->timesListed;
    if (node->stamp != done->stamp)
        return; // read again since
    extendChildren(node, done->scan.linkedDirectories(), {});
}

void DirectoryTreeModel::extendChildren(Node* node, const QStringList& nowListed,
                                        const QStringList& stepsOnly)
{
    QStringList names;
    QStringList unlisted;
    for (const auto& child : node->children) {
        names.append(child->name);
        if (!child->listed)
            unlisted.append(child->name);
    }
    for (const QString& name : nowListed) {
        if (!names.contains(name))
            names.append(name);
        unlisted.removeAll(name);
    }
    for (const QString& step : stepsOnly) {
        if (!names.contains(step)) {
            names.append(step);
            unlisted.append(step);
        }
    }
    sortForDisplay(names);
    reconcile(node, names, unlisted);
}

int DirectoryTreeModel::listingsReadBelow(const QModelIndex& top) const
{
    int listings = 0;
    std::vector<const Node*> pending{nodeOf(top)};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        listings += node->timesListed;
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
    return listings;
}
