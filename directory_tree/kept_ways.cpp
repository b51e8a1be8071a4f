/*
 * Splits the start and focus paths into one name a level, and answers whether a directory lies on
 * each way and which child names the ways keep below it. membershipOfChild extends a parent's
 * answer by one name, so a walk down the tree need not climb to the root for each node.
 */
#include "directory_tree/kept_ways.h"

#include "directory_tree/directory_node.h"

#include <utility>

void KeptWays::setStartPath(const QString& path)
{
    startSteps = path.split('/', Qt::SkipEmptyParts);
}

QString KeptWays::setFocusPath(const QString& path)
{
    focusSteps = path.split('/', Qt::SkipEmptyParts);
    return std::exchange(focus, path);
}

bool KeptWays::liesOnWay(const DirectoryNode* node, const QStringList& way)
{
    // Its names from the root are the way's first names: compared name by
    // name, without making its path.
    if (way.size() < node->depth)
        return false;
    // A node at depth d must carry way[d-1]. For the way {usr, lib}, lib at depth 2 is compared
    // with way[1], then usr with way[0]; depth 0 is not compared.
    for (const DirectoryNode* step = node; step->depth > 0; step = step->parent) {
        if (way[step->depth - 1] != step->name)
            return false;
    }
    return true;
}

WayMembership KeptWays::membershipOf(const DirectoryNode* node) const
{
    return {liesOnWay(node, startSteps), liesOnWay(node, focusSteps)};
}

WayMembership KeptWays::membershipOfChild(const WayMembership& parent, int depth,
                                          const QString& name) const
{
    // value gives a default past the way's end, so a depth beyond the way never indexes out of
    // range.
    return {parent.onStartWay && startSteps.value(depth - 1) == name,
            parent.onFocusWay && focusSteps.value(depth - 1) == name};
}

QStringList KeptWays::keptChildNames(const DirectoryNode* node) const
{
    return keptChildNames(node->depth, membershipOf(node));
}

QStringList KeptWays::keptChildNames(int depth, const WayMembership& membership) const
{
    QStringList names;
    if (membership.onStartWay && startSteps.size() > depth)
        names.append(startSteps[depth]);
    // A name on both ways is listed once.
    if (membership.onFocusWay && focusSteps.size() > depth && !names.contains(focusSteps[depth]))
        names.append(focusSteps[depth]);
    return names;
}
