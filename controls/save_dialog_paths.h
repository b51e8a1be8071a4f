#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The save dialog's plain logic: its filters, and what a name typed in its
// File name box stands for. Nothing here looks at the file system.

// One filter of the save dialog: its description as the dialog shows it, and
// the patterns of the names it shows ("*.txt").
struct SaveFilter {
    QString description;
    QStringList patterns;

    bool operator==(const SaveFilter&) const = default;
};

// The filters of a filter text, description and patterns joined by "|"
// ("Text|*.txt|All|*"); the patterns of one filter are parted by ";" or
// blanks. A description without patterns is left out.
QList<SaveFilter> parseSaveFilters(const QString& filter);

// Whether name matches one of patterns, in which "*" stands for any run of
// characters and "?" for one; letters match whatever their case, as file
// dialogs match them. No patterns match every name.
bool matchesPatterns(const QString& name, const QStringList& patterns);

// The whole path a name typed in the File name box stands for, seen from
// folder: a path from the root as it is, "~" and "~/..." below home, anything
// else below folder; "." and ".." steps are taken and doubled separators
// dropped. "" when nothing was typed.
QString resolveTypedName(const QString& folder, const QString& typed, const QString& home);

// folder and each folder above it, up to the root: "/a/b", "/a", "/".
QStringList foldersOnTheWayUp(const QString& folder);
