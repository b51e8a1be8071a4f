#pragma once

#include <QString>
#include <QStringList>

struct DirectoryNode;

// Whether a directory lies on the way to the start directory and on the way
// to the focus, followed level by level.
struct WayMembership {
    bool onStartWay = false;
    bool onFocusWay = false;
};

// The ways from the root that the directory tree always shows, one name a
// level: to the directory the program was started in (the start) and to the
// directory the list is at (the focus). A step on them that its parent's
// listing does not show (a dot directory, or a directory whose parent cannot
// be listed) is kept in the tree all the same.
class KeptWays {
public:
    void setStartPath(const QString& path);
    // Returns the focus path before.
    QString setFocusPath(const QString& path);
    const QString& focusPath() const { return focus; }

    WayMembership membershipOf(const DirectoryNode* node) const;
    // For the directory called name at depth, below one with parent's membership.
    WayMembership membershipOfChild(const WayMembership& parent, int depth,
                                    const QString& name) const;
    // The names of the children that the ways keep below node, or below a
    // directory at depth with membership.
    QStringList keptChildNames(const DirectoryNode* node) const;
    QStringList keptChildNames(int depth, const WayMembership& membership) const;

private:
    static bool liesOnWay(const DirectoryNode* node, const QStringList& way);

    QStringList startSteps; // the way to the start directory, one name a level
    QStringList focusSteps;
    QString focus;
};
