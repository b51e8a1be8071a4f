#pragma once

#include "files/file_failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Edits that could not be saved before the program was ended are kept in a
// recovery file beside the file they belong to: "<name>.unsaved", or
// "<name>.unsaved-2", "-3", ... where that name is taken by anything at all.
// The program names these files itself, so it makes each one new: created
// exclusively, never through a link and never into a file that is already
// there, whoever put it there. An earlier recovery file is never replaced.
//
// The file is private while it is written. Then it gets the access of the file
// it belongs to, less any execute, set-ID and sticky bits: that file's own
// access list where it has one, and otherwise its mode, with no list (a list
// the folder would hand down could grant others more). Where that file does
// not exist, the recovery file stays private (0600).

// Edits not saved yet: the text as the file at path would hold it.
struct EditsToKeep {
    QString path;
    QByteArray content;
    // path is in the user's data folder, which is made where it is missing.
    bool makeFolder = false;
};

// Writes content to a new recovery file beside path; its path, or why none
// could be made. Nothing of it is left behind when the write fails.
FileResult<QString> writeRecoveryFile(const QString& path, QByteArrayView content);

// The recovery files beside path that this user made: regular files, not
// links, with a recovery file's name and this user as owner; newest first.
QStringList recoveryFilesOf(const QString& path);
