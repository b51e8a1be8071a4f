#pragma once

#include <QString>
#include <QStringList>

// What a click on a directory adds to the All Files List, given the check
// boxes and the extension text at the moment of the click.
struct TransferSettings {
    bool includeDirectory = true; // "Do Not Include Directories" unchecked
    QString extension;            // "" takes every file
};

struct TransferEntries {
    QStringList lines;
    // Names left out because a line break in them cannot be kept one per line.
    qsizetype namesWithLineBreaks = 0;
};

// A name matches when its last three characters equal the extension exactly; a
// name of three characters or fewer is compared whole. A blank extension
// matches every name.
bool matchesExtension(const QString& fileName, const QString& extension);

// The directory's own line (unless left out), then its matching file names in
// the order given. A directory whose path holds a line break adds nothing,
// since its files would otherwise be taken for those of the line above.
TransferEntries chooseTransferEntries(const QString& directory, const QStringList& fileNames,
                                      const TransferSettings& settings);

// The message for names left out of a transfer.
QString lineBreakNamesMessage(qsizetype count);
