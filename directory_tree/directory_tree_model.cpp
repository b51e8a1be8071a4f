/*
 * Serves a Qt tree view from an in-memory tree of directory nodes, and sends every read through
 * the ReadScheduler, whose answers come back through the applyResult and walkEnded callbacks given
 * in the constructor. reveal, reach, refresh and refreshBelow build walks, with WalkPlanner
 * filling in the steps, and start them with reads.start. Each answered step is passed on by walk
 * kind to applyRevealed, applyReached, applyProbe or applyListing. A listing ends in
 * insertChildren when the directory had no rows, or otherwise in reconcile, which replaces the
 * children under one layout change and moves the view's persistent indexes with followRows.
 * KeptWays decides which unlisted steps stay shown, and generation ties probes and checks to the
 * refresh they belong to.
 */
#include "directory_tree/directory_tree_model.h"

#include "directory_tree/directory_node.h"
#include "files/directory_reader.h"
#include "files/file_failure.h"
#include "files/name_codec.h"
#include "window_runtime/jobs.h"

#include <QPointer>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// The child of parent that node lies in (node itself when it is a child), or
// nullptr when node does not lie below parent.
template <typename Node> Node* childContaining(Node* node, const Node* parent)
{
    // A node at the parent's depth or above cannot lie below it.
    if (node->depth <= parent->depth)
        return nullptr;
    // Climbs to the depth just under parent; with parent at depth 2 and node at depth 4, this is
    // one step up. The check after it rejects a node on another branch at that depth.
    while (node->depth > parent->depth + 1)
        node = node->parent;
    return node->parent == parent ? node : nullptr;
}

} // namespace

// reads is declared after nodes and keptWays, so both are already built when reads is given
// references to them.
DirectoryTreeModel::DirectoryTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , reads(
          nodes.byId(), nodes.invisibleRoot(), keptWays,
          [this](Walk& walk, const WalkResult& result) { applyResult(walk, result); },
          [this](Walk& walk) { walkEnded(walk); })
{
    // Passes the scheduler's signal straight on to the model's users.
    connect(&reads, &ReadScheduler::readingForUserChanged, this,
            &DirectoryTreeModel::readingForUserChanged);
}

DirectoryTreeModel::~DirectoryTreeModel() = default;

// An invalid index stands for the invisible root, so the view's calls with an empty parent land on
// the top level; a valid index carries its node as the internal pointer set by createIndex.
DirectoryTreeModel::Node* DirectoryTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nodes.invisibleRoot();
}

QModelIndex DirectoryTreeModel::indexOf(Node* node) const
{
    // Relies on node->row matching the node's place in its parent's children.
    return node == nodes.invisibleRoot() ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex DirectoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    // A row outside the children, or any column but 0, yields an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[row].get());
}

QModelIndex DirectoryTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // Top-level rows have the invisible root as parent, which indexOf turns back into an invalid
    // index.
    return indexOf(nodeOf(child)->parent);
}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const
{
    return static_cast<int>(nodeOf(parent)->children.size());
}

int DirectoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DirectoryTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool shown = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    // Only the single horizontal section has a caption, for display and accessible text alike.
    if (section != 0 || orientation != Qt::Horizontal || !shown)
        return {};
    return columnCaption;
}

bool DirectoryTreeModel::setHeaderData(int section, Qt::Orientation orientation,
                                       const QVariant& value, int role)
{
    // Accepts both edit and display roles, so a caller may set the caption either way.
    const bool set = role == Qt::EditRole || role == Qt::DisplayRole;
    if (section != 0 || orientation != Qt::Horizontal || !set)
        return false;
    columnCaption = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool DirectoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    // Asked for every row the view lays out: answered from what is known.
    const Node* node = nodeOf(parent);
    // A directory not read yet may show the step on a way through it.
    if (node->read || !node->children.empty())
        return !node->children.empty();
    // Anything but a probe answer of None keeps the mark, so a directory not probed yet shows as
    // expandable.
    return node->presence != SubdirectoryPresence::None;
}

bool DirectoryTreeModel::canFetchMore(const QModelIndex& parent) const
{
    // The view calls fetchMore on expanding while this stays true, which is until a listing has
    // been applied.
    return !nodeOf(parent)->read;
}

void DirectoryTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = nodeOf(parent);
    // Asks for a read on the user's behalf, which is what isReadingForUser reports.
    if (!node->read)
        reads.readForUser(node);
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Rows directly below wholePathsBelow show their full path, the others their bare name;
        // the tooltip always gives the full path.
        return displayTextInRow(showsWholePath(index) ? DirectoryNodes::pathOf(node) : node->name);
    case Qt::ToolTipRole:
        return displayText(DirectoryNodes::pathOf(node));
    default:
        return {};
    }
}

QString DirectoryTreeModel::pathOf(const QModelIndex& index) const
{
    return index.isValid() ? DirectoryNodes::pathOf(nodeOf(index)) : QString();
}

int DirectoryTreeModel::depthOf(const QModelIndex& index) const
{
    // The invisible root gives -1, one below "/" at 0.
    return index.isValid() ? nodeOf(index)->depth : -1;
}

bool DirectoryTreeModel::isRead(const QModelIndex& index) const
{
    return nodeOf(index)->read;
}

bool DirectoryTreeModel::isListingUnderWay(const QModelIndex& index) const
{
    return nodeOf(index)->listingsUnderWay > 0;
}

void DirectoryTreeModel::setWholePathsBelow(const QModelIndex& parent)
{
    // Both the former and the new parent get a dataChanged over all their rows, so the former ones
    // go back to names and the new ones show paths; an invalid or empty parent is skipped.
    const QPersistentModelIndex former = std::exchange(wholePathsBelow, parent);
    for (const QModelIndex& changed : {QModelIndex(former), parent}) {
        if (changed.isValid() && rowCount(changed) > 0)
            emit dataChanged(index(0, 0, changed), index(rowCount(changed) - 1, 0, changed),
                             {Qt::DisplayRole, Qt::AccessibleTextRole});
    }
}

bool DirectoryTreeModel::showsWholePath(const QModelIndex& index) const
{
    // Compares the row's parent with the stored persistent index, so it follows the rows through
    // layout changes.
    return wholePathsBelow.isValid() && index.parent() == wholePathsBelow;
}

const QString& DirectoryTreeModel::childName(const QModelIndex& parent, int row) const
{
    return nodeOf(parent)->children.at(row)->name;
}

quint64 DirectoryTreeModel::childrenVersion(const QModelIndex& parent) const
{
    return nodeOf(parent)->childrenVersion;
}

QModelIndex DirectoryTreeModel::nearestIndexForPath(const QString& path) const
{
    // Reads nothing; when the nearest node is the invisible root, the result is an invalid index.
    return indexOf(nodes.nearest(path));
}

bool DirectoryTreeModel::isKnownGone(const QString& path) const
{
    const Node* node = nodeOf(nearestIndexForPath(path));
    // Gone only when path itself is not in the tree and its nearest node has a settled listing:
    // for /a/b/c with /a/b read and nothing under way, true; with /a/b not read yet, false.
    return DirectoryNodes::pathOf(node) != path && node->read && node->listingsUnderWay == 0;
}

int DirectoryTreeModel::listingsReadBelow(const QModelIndex& top) const
{
    return DirectoryNodes::listingsReadBelow(nodeOf(top));
}

// Showing what the directories read answer as it arrives.

void DirectoryTreeModel::applyResult(Walk& walk, const WalkResult& result)
{
    // Reveal and reach walks note their own answers, so they leave here before noteAnswered.
    if (walk.kind == Walk::Kind::Reveal) {
        applyRevealed(walk, result);
        return;
    }
    if (walk.kind == Walk::Kind::Reach) {
        applyReached(walk, result);
        return;
    }
    // Noted before the lookup, so a step still counts as answered when its node has been dropped
    // meanwhile.
    reads.noteAnswered(walk, result.step);
    // walk.nodes holds ids rather than pointers; when the node is no longer found, the result is
    // ignored.
    Node* node = nodes.find(walk.nodes[result.step]);
    if (node && walk.kind == Walk::Kind::Probe)
        applyProbe(node, result);
    else if (node)
        applyListing(node, result);
    // Runs once when the last step of the focus way answers; exchange clears the callback first,
    // so walkEnded cannot run it again.
    if (result.step == walk.focusChecked && walk.onFocusChecked)
        std::exchange(walk.onFocusChecked, {})();
}

void DirectoryTreeModel::applyRevealed(Walk& walk, const WalkResult& result)
{
    // After a break, later answers of this walk are dropped.
    if (walk.wayBroken)
        return;
    // A reached id of zero means nothing was reached yet, so the first step, "/", is looked up
    // below the invisible root.
    Node* parent = walk.reached ? nodes.find(walk.reached) : nodes.invisibleRoot();
    // The step's node must already be a child of the last reached node.
    Node* node = parent ? parent->childNamed(walk.way[result.step]) : nullptr;
    if (!node || isGoneError(result.openError)) {
        // Gone: its nearest existing ancestor is as far as the way goes.
        walk.wayBroken = true;
        // Sets the walk's stop flag so the steps after the break are not read.
        walk.stopped->store(true);
        return;
    }
    reads.noteAnswered(walk, result.step);
    applyListing(node, result);
    // Advances the walk before telling onReached, so onDone gets the deepest directory that
    // answered.
    walk.reached = node->id;
    if (walk.onReached)
        walk.onReached(indexOf(node));
}

void DirectoryTreeModel::applyReached(Walk& walk, const WalkResult& result)
{
    if (walk.wayBroken)
        return;
    // Only the directory above must exist here; a missing step is added as an unlisted row.
    Node* above = walk.reached ? nodes.find(walk.reached) : nodes.invisibleRoot();
    if (!above || isGoneError(result.openError)) {
        // Gone: its nearest existing ancestor is as far as the way goes.
        walk.wayBroken = true;
        walk.stopped->store(true);
        return;
    }
    // Nothing of it was read: no directory counts as under way for this walk.
    walk.answered[result.step] = true;
    const QString& name = walk.way[result.step];
    Node* node = above->childNamed(name);
    // A step its parent did not list is put among the existing rows in display order.
    if (!node)
        node = addWayStep(above, name);
    walk.reached = node->id;
}

void DirectoryTreeModel::findStart(std::function<void(const StartDirectory& start)> onFound)
{
    // Keeps isReading true until the start is found; the decrement after onFound makes the count
    // never drop to zero between this job and the reading onFound starts.
    reads.countOtherRead(+1);
    // The QPointer makes the answer do nothing, the decrement included, when the model is
    // destroyed before the job ends.
    const auto found = [model = QPointer(this),
                        onFound = std::move(onFound)](const StartDirectory& start) {
        if (!model)
            return;
        model->setStartPath(start.path);
        onFound(start); // starts the reading of the way, before this one counts as done
        model->reads.countOtherRead(-1);
    };
    // The job finds the start off the window's thread and posts the result back to it.
    const jobs::Job job = jobs::start(
        [found] { jobs::toWindowThread([found, start = findStartDirectory()] { found(start); }); });
    // Without a thread the tree starts at the root, which needs no reading.
    if (!job.started())
        jobs::toWindowThread([found] {
            // The fallback start is the root, with no other fields set.
            StartDirectory root;
            root.path = "/";
            found(root);
        });
}

void DirectoryTreeModel::applyProbe(Node* node, const WalkResult& result)
{
    // Recorded even for an unchanged answer, so the directory is not probed again in this refresh.
    node->probedGeneration = generation;
    // A read directory's rows decide its mark, so a probe changes nothing there.
    if (result.unchanged || node->read)
        return;
    const QModelIndex index = indexOf(node);
    // The view is told only when the mark actually flips.
    const bool hadMark = hasChildren(index);
    node->presence = result.presence;
    node->stamp = result.stamp;
    node->stampSettled = result.stampSettled;
    if (hasChildren(index) != hadMark)
        expandMarkChanged(index);
}

void DirectoryTreeModel::expandMarkChanged(const QModelIndex& index)
{
    // The change concerns the row alone; a layout change of its parent is the
    // smallest one a view takes it from, and it keeps the rows where they are.
    const QList<QPersistentModelIndex> changedParent{index.parent()};
    emit layoutAboutToBeChanged(changedParent);
    emit layoutChanged(changedParent);
    emit dataChanged(index, index);
}

void DirectoryTreeModel::walkEnded(Walk& walk)
{
    // A walk that ends before its focus step answers, because it was stopped or had no such step,
    // still runs onFocusChecked once.
    if (walk.onFocusChecked)
        std::exchange(walk.onFocusChecked, {})();
    if (walk.onDone) {
        Node* reached = nodes.find(walk.reached);
        // onDone gets an invalid index when nothing was reached or the reached node no longer
        // exists.
        std::exchange(walk.onDone, {})(reached ? indexOf(reached) : QModelIndex());
    }
}

// Keeping what was read, with the ways that are always shown.

void DirectoryTreeModel::setStartPath(const QString& path)
{
    keptWays.setStartPath(path);
}

void DirectoryTreeModel::setFocusPath(const QString& path)
{
    // When the focus moves, the steps that only the former focus kept may now be dropped.
    const QString former = keptWays.setFocusPath(path);
    if (former != path)
        dropStepsNoLongerKept(former);
}

void DirectoryTreeModel::noteRead(Node* node, const WalkResult& result)
{
    node->stamp = result.stamp;
    node->stampSettled = result.stampSettled;
    // checkedGeneration ties this read to the current refresh.
    node->checkedGeneration = generation;
}

void DirectoryTreeModel::applyListing(Node* node, const WalkResult& result)
{
    noteRead(node, result);
    QStringList names;
    QStringList unlisted;
    // An unchanged directory keeps its rows; its names and unlisted steps are rebuilt from the
    // children it has.
    if (result.unchanged) {
        // Still current: only steps on a way that moved below it may be missing.
        for (const auto& child : node->children) {
            names.append(child->name);
            if (!child->listed)
                unlisted.append(child->name);
        }
        // Nothing to do when every kept step already has a row.
        if (std::all_of(result.keptSteps.begin(), result.keptSteps.end(),
                        [&](const QString& step) { return names.contains(step); }))
            return;
    } else {
        // Counts only full listings, not unchanged answers.
        ++listingCount;
        ++node->timesListed;
        names = result.listing.names;
    }
    // Kept steps the listing lacks are added and marked unlisted.
    for (const QString& step : result.keptSteps) {
        if (!names.contains(step)) {
            names.append(step);
            unlisted.append(step);
        }
    }
    // Sorting happens only when unlisted names are among them; otherwise the names keep their
    // order.
    if (!unlisted.isEmpty())
        sortForDisplay(names);
    // Rows shown before: its own earlier listing, or a step on a way reached.
    const bool shownBefore = node->read || !node->children.empty();
    // Set before the rows change, so hasChildren answers from the rows from now on.
    node->read = true;
    if (shownBefore)
        reconcile(node, names, unlisted);
    else
        insertChildren(node, names, unlisted);
}

DirectoryTreeModel::Node* DirectoryTreeModel::addWayStep(Node* parent, const QString& name)
{
    // The new step plus every existing child, the ones already unlisted staying so; the caller has
    // already found that name is not a child.
    QStringList names{name};
    QStringList unlisted{name};
    for (const auto& child : parent->children) {
        names.append(child->name);
        if (!child->listed)
            unlisted.append(child->name);
    }
    sortForDisplay(names);
    if (parent->children.empty())
        insertChildren(parent, names, unlisted);
    else
        reconcile(parent, names, unlisted);
    // Found by name after insertion, since its row is only known after sorting.
    return parent->childNamed(name);
}

void DirectoryTreeModel::insertChildren(Node* node, const QStringList& names,
                                        const QStringList& unlisted)
{
    // A new version even for an empty listing, since the children are now known.
    node->childrenVersion = nodes.newChildrenVersion();
    if (names.isEmpty()) {
        // Tell the view that the expand mark it showed has nothing behind it.
        expandMarkChanged(indexOf(node));
        return;
    }
    // Rows 0 to n-1 are inserted at once; callers reach here only when the node has no children.
    beginInsertRows(indexOf(node), 0, static_cast<int>(names.size()) - 1);
    nodes.addChildren(node, names, unlisted);
    endInsertRows();
}

void DirectoryTreeModel::dropStepsNoLongerKept(const QString& formerFocus)
{
    // Walks down the former focus path from "/", at each read directory keeping listed children
    // and the unlisted ones still kept. For /home/.cache/x, a .cache no longer kept is dropped at
    // /home and the walk stops there, as childNamed no longer finds it.
    Node* node = nodes.fileSystemRoot();
    for (const QString& step : formerFocus.split('/', Qt::SkipEmptyParts)) {
        if (!node->read)
            return;
        const QStringList kept = keptWays.keptChildNames(node);
        QStringList names;
        QStringList unlisted;
        for (const auto& child : node->children) {
            if (!child->listed && !kept.contains(child->name))
                continue;
            names.append(child->name);
            if (!child->listed)
                unlisted.append(child->name);
        }
        // reconcile runs only when a row was left out.
        if (names.size() != static_cast<qsizetype>(node->children.size()))
            reconcile(node, names, unlisted);
        node = node->childNamed(step);
        if (!node)
            return;
    }
}

void DirectoryTreeModel::reconcile(Node* node, const QStringList& names,
                                   const QStringList& unlisted)
{
    // Same names in the same order: only the listed flags change, so no rows move and no signal is
    // needed.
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
    // For each persistent index, its owner among node's children, or null when it is not below
    // node, is found before the children are replaced.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<Node*> owners;
    owners.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        owners.push_back(childContaining(nodeOf(index), node));
    // gone holds the removed children, which stay alive until reconcile returns, so followRows can
    // still compare their pointers.
    const ChildrenByName gone = nodes.replaceChildren(node, names, unlisted);
    followRows(persistent, owners, gone);
    emit layoutChanged(changedParent);
    // The rows that went away are destroyed here, once nothing refers to them.
}

void DirectoryTreeModel::followRows(const QModelIndexList& persistent,
                                    const std::vector<Node*>& owners, const ChildrenByName& gone)
{
    std::unordered_set<const Node*> removed;
    // Each removed child is passed to nodes.forget and remembered for the comparison below.
    for (const auto& entry : gone) {
        removed.insert(entry.second.get());
        nodes.forget(entry.second.get());
    }
    QModelIndexList from;
    QModelIndexList to;
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        Node* owner = owners[i];
        if (!owner)
            continue;
        // An index on a removed child, or on any row below one, is pointed at nothing.
        if (removed.count(owner)) {
            from.append(persistent[i]);
            to.append(QModelIndex());
        } else if (nodeOf(persistent[i]) == owner) {
            from.append(persistent[i]);
            to.append(createIndex(owner->row, 0, owner));
        }
    }
    changePersistentIndexList(from, to);
}

// The walks that read the directories: on the way to a directory, to refresh
// what is shown, and for expand marks.

void DirectoryTreeModel::probe(const QModelIndex& index, bool again)
{
    // The generation lets the scheduler probe a directory once per refresh unless again is set.
    if (index.isValid())
        reads.probe(nodeOf(index), again, generation);
}

std::shared_ptr<std::atomic<bool>> DirectoryTreeModel::reveal(const QString& path, Found onReached,
                                                              Found onDone)
{
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Reveal;
    walk->onReached = std::move(onReached);
    walk->onDone = std::move(onDone);
    // The way starts at "/": for /home/a it is "/", "home", "a", and way[0] is the invisible
    // root's child.
    walk->way = QStringList{"/"} + path.split('/', Qt::SkipEmptyParts);
    WalkPlanner(*walk, keptWays, nodes.invisibleRoot()).addWayFromRoot();
    return reads.start(walk);
}

void DirectoryTreeModel::reach(const QString& path, Found onDone)
{
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Reach;
    walk->onDone = std::move(onDone);
    walk->way = QStringList{"/"} + path.split('/', Qt::SkipEmptyParts);
    // One Reach step per level, with level as depth; for /home/a, depths 0 to 2.
    for (int level = 0; level < walk->way.size(); ++level) {
        WalkStep step;
        step.depth = level;
        step.name = walk->way[level];
        step.task = WalkStep::Task::Reach;
        walk->steps.push_back(std::move(step));
        walk->nodes.push_back(0); // nothing is read: no directory is busy
    }
    // The stop flag is not kept, so a reach cannot be stopped from here.
    reads.start(walk);
}

void DirectoryTreeModel::refresh(const ShownTest& shown, std::function<void()> onFocusChecked)
{
    // Raised first, so the planner and the answers compare against this refresh.
    ++generation;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    WalkPlanner planner(*walk, keptWays, nodes.invisibleRoot());
    // The way to the focus first: the base directory must not be one that went away.
    planner.addWayTo(nodeOf(nearestIndexForPath(keptWays.focusPath())), generation);
    // The index of the last step of the focus way; when the planner added no steps it is -1, no
    // step matches, and walkEnded runs onFocusChecked.
    walk->focusChecked = static_cast<qsizetype>(walk->steps.size()) - 1;
    walk->onFocusChecked = std::move(onFocusChecked);
    planner.addShownBelow(nodes.fileSystemRoot(), shownNodes(shown), generation);
    reads.start(walk);
}

void DirectoryTreeModel::refreshBelow(const QModelIndex& index, const ShownTest& shown)
{
    Node* node = nodeOf(index);
    // Skipped for an invalid or unread directory, or when reads.waitsBelow is true for it.
    if (!index.isValid() || !node->read || reads.waitsBelow(node))
        return;
    auto walk = std::make_shared<Walk>();
    walk->kind = Walk::Kind::Refresh;
    WalkPlanner(*walk, keptWays, nodes.invisibleRoot())
        .addShownBelow(node, shownNodes(shown), generation);
    // A walk is started only when the planner found something to read.
    if (!walk->steps.empty())
        reads.start(walk);
}

WalkPlanner::ShownTest DirectoryTreeModel::shownNodes(const ShownTest& shown) const
{
    // Captures shown by reference, so the returned test must not be used after the caller's shown
    // is gone; here it is used only while planning.
    return [this, &shown](Node* node) { return shown(indexOf(node)); };
}
