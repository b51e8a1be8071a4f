// DirectoryTreeModel: keeping what was read up to date, and the ways that are
// always shown.

#include "platform/directory_tree_model.h"
#include "platform/directory_tree_node.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The child of parent that node lies in (node itself when it is a child), or
// nullptr when node does not lie below parent.
template <typename Node> Node* childContaining(Node* node, const Node* parent)
{
    // A node at or above parent's depth cannot lie below it.
    if (node->depth <= parent->depth)
        return nullptr;
    // Climbs to the ancestor one level below parent and then checks its parent. With parent "/a"
    // (depth 1), "/a/b/c" climbs to "/a/b", which is returned. "/x/y" stays at depth 2, and its
    // parent "/x" is not "/a", so the result is nullptr.
    while (node->depth > parent->depth + 1)
        node = node->parent;
    return node->parent == parent ? node : nullptr;
}

template <typename Node> Node* childNamed(Node* parent, const QString& name)
{
    // Linear search; the first child with that name wins.
    for (const auto& child : parent->children) {
        if (child->name == name)
            return child.get();
    }
    return nullptr;
}

} // namespace

void DirectoryTreeModel::setStartPath(const QString& path)
{
    startPath = path;
}

void DirectoryTreeModel::setFocusPath(const QString& path)
{
    // Only a real change of focus prunes the steps kept for the former one.
    const QString former = std::exchange(focusPath, path);
    if (former != path)
        dropStepsNoLongerKept(former);
}

QStringList DirectoryTreeModel::keptSteps(const Node* node, const OpenDirectory& directory) const
{
    // Nothing is kept below a directory that is gone.
    if (!directory.isOpen() && (directory.error() == ENOENT || directory.error() == ENOTDIR))
        return {};
    QStringList steps;
    for (const QString& step : stepsToKeep(node)) {
        if (entryMayExist(directory, step))
            steps.append(step);
    }
    return steps;
}

QStringList DirectoryTreeModel::stepsToKeep(const Node* node) const
{
    const QString path = pathOf(node);
    QStringList steps;
    // The start path is tested before the focus path; when both pass through the same child, it is
    // listed once.
    for (const QString& target : {startPath, focusPath}) {
        const QString step = nextStepTowards(path, target);
        if (!step.isEmpty() && !steps.contains(step))
            steps.append(step);
    }
    return steps;
}

void DirectoryTreeModel::bringUpToDate(Node* node, const OpenDirectory& directory)
{
    // Three cases. An unread node is loaded. A node not checked in this generation is revalidated.
    // Otherwise only steps that the focus now needs and that are missing are added.
    if (!node->read) {
        load(node, directory);
        return;
    }
    if (node->checkedGeneration != generation) {
        revalidate(node, directory);
        return;
    }
    // The focus may have moved below it since it was read.
    const QStringList wanted = stepsToKeep(node);
    if (std::all_of(wanted.begin(), wanted.end(),
                    [&](const QString& step) { return childNamed(node, step); }))
        return;
    // extendChildren keeps every existing child and only adds kept steps, without listing the
    // directory again.
    extendChildren(node, {}, keptSteps(node, directory));
}

void DirectoryTreeModel::revalidate(Node* node, const OpenDirectory& directory)
{
    // Marked as checked before the stamp test, so an unchanged directory is not examined again in
    // this generation.
    node->checkedGeneration = generation;
    const FileStamp stamp = directory.stamp();
    // An unsettled stamp always leads to a new listing, even when it compares equal.
    if (node->stampSettled && stamp.exists && stamp == node->stamp)
        return;
    applyListing(node, directory, listingOf(node, directory));
}

void DirectoryTreeModel::applyListing(Node* node, const OpenDirectory& directory,
                                      const SubdirectoryListing& listing)
{
    noteRead(node, listing);
    QStringList names = listing.names;
    QStringList unlisted;
    // Same merge as in load, but reconcile is used because the node already has rows that must
    // keep their identity.
    for (const QString& step : keptSteps(node, directory)) {
        if (!listing.names.contains(step))
            unlisted.append(step);
    }
    names += unlisted;
    if (!unlisted.isEmpty())
        sortForDisplay(names);
    reconcile(node, names, unlisted);
}

void DirectoryTreeModel::refresh(const ShownTest& shown)
{
    // A new generation makes every node eligible for revalidate and probe again.
    ++generation;
    refreshFrom(fileSystemRoot(), OpenDirectory::at("/"), shown);
}

void DirectoryTreeModel::refreshBelow(const QModelIndex& index, const ShownTest& shown)
{
    Node* node = nodeOf(index);
    // Works within the current generation; unread nodes and the invisible root have no listing to
    // check.
    if (index.isValid() && node->read)
        refreshFrom(node, OpenDirectory::at(pathOf(node)), shown);
}

void DirectoryTreeModel::refreshFrom(Node* top, OpenDirectory directory, const ShownTest& shown)
{
    if (!shown(indexOf(top)))
        return;
    // Depth first over the expanded directories. The first child to visit is
    // opened from its parent's handle, so that a chain thousands of levels deep
    // costs one step per level and holds one handle at a time; later siblings
    // are opened by path when their turn comes.
    struct Pending {
        Node* node;
        OpenDirectory directory;
        bool opened;
    };
    std::vector<Pending> pending;
    pending.push_back({top, std::move(directory), true});
    while (!pending.empty()) {
        Pending item = std::move(pending.back());
        pending.pop_back();
        if (!item.opened)
            item.directory = OpenDirectory::at(pathOf(item.node));
        // Skips nodes already checked in this generation, for example by indexForPath.
        if (item.node->checkedGeneration != generation)
            revalidate(item.node, item.directory);
        std::vector<Node*> next;
        for (const auto& child : item.node->children) {
            // Only read, expanded children are visited; unread ones wait for probe or fetchMore.
            if (child->read && shown(indexOf(child.get())))
                next.push_back(child.get());
        }
        // Pushed in reverse, so children are popped in display order. Only the first gets a handle
        // opened from its parent's; the others are opened by path when popped.
        for (auto child = next.rbegin(); child != next.rend(); ++child) {
            if (*child == next.front())
                pending.push_back({*child, item.directory.child((*child)->name), true});
            else
                pending.push_back({*child, OpenDirectory(), false});
        }
    }
}

void DirectoryTreeModel::dropStepsNoLongerKept(const QString& formerFocus)
{
    // Walks the former focus path from "/". At each read level it drops unlisted children that
    // neither the start path nor the new focus needs. It stops at an unread node or a step no
    // longer present.
    Node* node = fileSystemRoot();
    for (const QString& step : formerFocus.split('/', Qt::SkipEmptyParts)) {
        if (!node->read)
            return;
        const QStringList kept = stepsToKeep(node);
        QStringList names;
        QStringList unlisted;
        for (const auto& child : node->children) {
            if (!child->listed && !kept.contains(child->name))
                continue;
            names.append(child->name);
            if (!child->listed)
                unlisted.append(child->name);
        }
        // Names can only be dropped here, so a shorter list is the only sign that something
        // changed.
        if (names.size() != static_cast<qsizetype>(node->children.size()))
            reconcile(node, names, unlisted);
        // The step itself may just have been dropped, which ends the walk.
        node = childNamed(node, step);
        if (!node)
            return;
    }
}

void DirectoryTreeModel::reconcile(Node* node, const QStringList& names,
                                   const QStringList& unlisted)
{
    // The same names in the same order only update the listed flags, with no layout change for the
    // view.
    const bool sameNames =
        std::equal(node->children.begin(), node->children.end(), names.begin(), names.end(),
                   [](const auto& child, const QString& name) { return child->name == name; });
    if (sameNames) {
        for (const auto& child : node->children)
            child->listed = !unlisted.contains(child->name);
        return;
    }
    // One layout change for the whole directory, however many rows come and
    // go: the view keeps what is expanded, current and scrolled to, since
    // persistent indexes follow their rows.
    const QList<QPersistentModelIndex> changedParent{indexOf(node)};
    emit layoutAboutToBeChanged(changedParent);
    // For each persistent index, the direct child of node that it lies in is noted before the
    // children are moved. Indexes outside node's subtree get nullptr and are left alone.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<Node*> owners;
    owners.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        owners.push_back(childContaining(nodeOf(index), node));

    // Old children keyed by name, so a child that remains is moved over with its whole subtree.
    std::unordered_map<QString, std::unique_ptr<Node>> previous;
    for (auto& child : node->children)
        previous.emplace(child->name, std::move(child));
    node->children.clear();
    node->children.reserve(names.size());
    for (const QString& name : names) {
        std::unique_ptr<Node> child;
        if (const auto found = previous.find(name); found != previous.end()) {
            child = std::move(found->second);
            previous.erase(found);
        } else {
            child = std::make_unique<Node>();
            child->name = name;
            child->parent = node;
            child->depth = node->depth + 1;
        }
        // Every row number is set from the new position, whether the child is reused or new.
        child->row = static_cast<int>(node->children.size());
        child->listed = !unlisted.contains(name);
        node->children.push_back(std::move(child));
    }
    node->childrenVersion = nextVersion++;

    std::unordered_set<const Node*> removed;
    for (const auto& entry : previous)
        removed.insert(entry.second.get());
    QModelIndexList from;
    QModelIndexList to;
    // Indexes inside a removed child become invalid. A kept direct child's index moves to its new
    // row. Deeper indexes keep their rows, since their own parents' child lists did not change.
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        Node* owner = owners[i];
        if (!owner)
            continue;
        if (removed.count(owner)) {
            from.append(persistent[i]);
            to.append(QModelIndex());
        } else if (nodeOf(persistent[i]) == owner) {
            from.append(persistent[i]);
            to.append(createIndex(owner->row, 0, owner));
        }
    }
    changePersistentIndexList(from, to);
    emit layoutChanged(changedParent);
    // The rows that went away are destroyed here, once nothing refers to them.
}
