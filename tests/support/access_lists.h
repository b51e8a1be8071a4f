#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// POSIX access control lists in tests, through the tools of Debian's acl
// package, which the test script installs.

// Runs setfacl or getfacl; whether it succeeded. output gets what it printed.
bool runAclTool(const QString& tool, const QStringList& arguments, QByteArray* output = nullptr);
// The access list as getfacl shows it, with numbers for users and groups.
QByteArray accessListOf(const QString& path);
// Whether the file itself (not what a link names) carries an access list.
bool hasOwnAccessList(const QString& path);
