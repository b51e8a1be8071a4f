#pragma once

#include "files/directory_walk.h"

#include <functional>
#include <vector>

class KeptWays;
struct DirectoryNode;
struct TreeWalk;
struct WayMembership;

// Which directories a walk of the directory tree visits, in the order the tree
// shows them, so that one pass reaches each from its parent: the steps are
// added to one walk, with a step that only passes through each directory
// above them that the walk did not pass through last.
class WalkPlanner {
public:
    using ShownTest = std::function<bool(DirectoryNode* node)>;

    // invisibleRoot is the tree's node above "/".
    WalkPlanner(TreeWalk& walk, const KeptWays& keptWays, const DirectoryNode* invisibleRoot);

    void add(DirectoryNode* node, WalkStep::Task task, const WayMembership* membership = nullptr);
    // A listing of each directory on the walk's way (its names from the root
    // down), with what is known of those the tree has already.
    void addWayFromRoot();
    // A listing of each directory read on the way from the root to focus, down
    // to the first one still under way; each counts as checked in generation.
    void addWayTo(DirectoryNode* focus, int generation);
    // A listing of each directory at or below top that is read and shown and
    // was not checked in generation yet.
    void addShownBelow(DirectoryNode* top, const ShownTest& shown, int generation);

private:
    WalkStep stepFor(const DirectoryNode* node, WalkStep::Task task,
                     const WayMembership* membership) const;

    TreeWalk& walk;
    const KeptWays& keptWays;
    const DirectoryNode* invisibleRoot;
    // The directories the walk passed through last, one a level from the root.
    std::vector<DirectoryNode*> way;
};
