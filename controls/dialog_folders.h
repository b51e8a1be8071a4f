#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The folders the save dialog may touch, as workers found them.
struct DialogFolders {
    QString opensIn;         // the first wanted folder that answered; "" when none did
    QStringList notAnswered; // the wanted folders before it, in order
    QStringList sidePanel;   // the root and the home folder, where they answered
    bool homeAnswered = false;
    QString workingDirectory; // where "" was wanted: the path found, "" when none was
};

// Where the save dialog opens, and what its side panel offers: each folder
// it may open in is first checked on a worker of its own, the wanted folders
// in order ("" stands for the working directory, found on the worker too),
// then home and the root, so that the dialog opens in one that answers and
// offers only those that did. A folder counts as answering when it and every
// folder on the way to it answered within half a second. Nothing when the user
// left the wait (Esc).
std::optional<DialogFolders> checkDialogFolders(const QStringList& wanted, const QString& home);

// What the user is told when a wanted folder did not answer.
QString foldersNotAnsweredMessage(const DialogFolders& folders);
