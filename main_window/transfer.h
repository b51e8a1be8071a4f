#pragma once

#include "files/line_chain.h"

#include <QString>

// What a click on a directory adds to the All Files List, given the check
// boxes and the extension text at the moment of the click.
struct TransferSettings {
    bool includeDirectory = true; // "Do Not Include Directories" unchecked
    QString extension;            // "" takes every file
};

// Entries that hold a line break cannot be written one per line, and are left
// out of a transfer.
struct TransferEntries {
    LineList directoryLine; // the directory's own line, or none
    // The file names taken, in the order given. When every name is taken this
    // is the list given itself, sharing its bytes rather than copying them.
    LineList names;
    // File names left out because they hold a line break.
    qsizetype namesWithLineBreaks = 0;
    // The directory line was left out because the path holds a line break, and
    // its matching file names with it, since they would otherwise be taken for
    // those of the directory line above them.
    bool directoryLeftOut = false;
    qsizetype namesLeftOutWithDirectory = 0;

    // The directory line, then the names.
    LineChain lines() const;
};

// The directory's own line (unless left out), then its matching file names in
// the order given. A name matches when its last three characters equal the
// extension exactly (a character of two UTF-16 units, or an undecodable byte,
// counts as one); a name of three characters or fewer is compared whole. A
// blank extension matches every name.
TransferEntries chooseTransferEntries(const QString& directory, const LineList& fileNames,
                                      const TransferSettings& settings);

// What a screen reader says once a transfer has added its entries.
QString addedEntriesAnnouncement(qsizetype added);

// What the user is told about entries left out of a transfer; "" when none were.
QString leftOutMessage(const QString& directory, const TransferEntries& entries);
