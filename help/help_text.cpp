/*
 * Finds, reads and describes the help text file. readHelpFile walks the lookup paths and stops at
 * the first file that is not missing. It records a stamp for every path it looks at, so a caller
 * can later tell whether any of them changed. readHelpLines wraps it for the viewer and
 * loadHelpText for the editor, each with its own size limits and too-large message. The rest build
 * translated questions, notes and captions from paths.
 */
#include "help/help_text.h"

#include "controls/clock.h"
#include "files/directory_reader.h"
#include "files/installed_data.h"
#include "files/name_codec.h"
#include "files/textfile.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <limits>

QString helpFilePath(const QString& baseDirectory)
{
    return joinPath(baseDirectory, helpFileName);
}

namespace {

// The base directory's own help text where it has one, else each installed
// copy in turn; the first found is read. The editor saves the one the base
// directory has, or where it has none, the one in userFolder.
HelpTextLoad readHelpFile(const QString& baseDirectory, const QStringList& installedFolders,
                          const QString& userFolder, qint64 largest,
                          qsizetype mostLines = std::numeric_limits<qsizetype>::max())
{
    HelpTextLoad load;
    const QString own = helpFilePath(baseDirectory);
    QStringList lookedAt;
    for (const QString& path : lookupPaths(baseDirectory, helpFileName, installedFolders)) {
        // A missing path is stamped too, so a file that appears there later counts as a change.
        load.filesLookedAt.add(path);
        lookedAt.append(path);
        FileResult<LineList> read = readLines(path, largest, mostLines);
        // Only a missing file moves the search on. Any other failure stops it, so an unreadable
        // file is reported rather than passed over for a later copy.
        if (!read.ok() && read.failure().isMissing())
            continue;
        // readFrom is set whether the file loaded, was too large or could not be read.
        load.readFrom = path;
        if (read.ok()) {
            load.outcome = HelpTextLoad::Outcome::Loaded;
            load.lines = std::move(read).value();
        } else if (isTooLarge(read.failure())) {
            load.outcome = HelpTextLoad::Outcome::TooLarge;
        } else {
            load.outcome = HelpTextLoad::Outcome::Unreadable;
            load.problem = failureMessage(QCoreApplication::translate("HelpText", "The help text"),
                                          read.failure());
        }
        break;
    }
    // The viewer passes an empty userFolder, so its path is always the base directory's own file.
    load.path = load.readFrom == own || userFolder.isEmpty() ? own : helpFilePath(userFolder);
    // A file to save that was not looked at is watched as well: should it
    // appear, the text shown is no longer the one to edit.
    load.stamp = lookedAt.contains(load.path) ? load.filesLookedAt.stampOf(load.path)
                                              : load.filesLookedAt.add(load.path);
    return load;
}

} // namespace

HelpTextLoad readHelpLines(const QString& baseDirectory, const QStringList& installedFolders)
{
    HelpTextLoad load =
        readHelpFile(baseDirectory, installedFolders, {}, largestShownHelpFile, mostShownHelpLines);
    if (load.outcome == HelpTextLoad::Outcome::TooLarge)
        load.problem =
            QCoreApplication::translate(
                "HelpText", "The help text %1 is too large to show: help texts of up to "
                            "%2 MB and %3 lines are shown.")
                .arg(quotedName(load.readFrom), QString::number(largestShownHelpFile >> 20),
                     QLocale(QLocale::English).toString(mostShownHelpLines));
    return load;
}

HelpTextLoad loadHelpText(const QString& baseDirectory, const QStringList& installedFolders,
                          const QString& userFolder)
{
    HelpTextLoad load =
        readHelpFile(baseDirectory, installedFolders, userFolder, largestEditableHelpFile);
    if (load.outcome == HelpTextLoad::Outcome::TooLarge)
        load.problem = tooLargeMessage();
    return load;
}

HelpTextTarget helpTextToSave(const QString& baseDirectory, const QString& userFolder)
{
    const QString own = helpFilePath(baseDirectory);
    const FileStamp ownStamp = fileStamp(own);
    // The same stamp that decides the target is returned with it, so the answer does not depend on
    // a second look at the file.
    if (ownStamp.exists || userFolder.isEmpty())
        return {own, ownStamp};
    const QString users = helpFilePath(userFolder);
    return {users, fileStamp(users)};
}

QString helpSourceNote(const HelpTextLoad& load, const QString& baseDirectory)
{
    if (load.outcome == HelpTextLoad::Outcome::Missing)
        return QCoreApplication::translate("HelpText",
                                           "No help text was found in the base directory %1.")
            .arg(quotedName(baseDirectory));
    // A text read from a file other than the one to save came from an installed folder, and the
    // note names that folder.
    if (load.outcome == HelpTextLoad::Outcome::Loaded && load.readFrom != load.path)
        return QCoreApplication::translate(
                   "HelpText", "The base directory %1 has no help text; this is the one installed "
                               "in %2.")
            .arg(quotedName(baseDirectory), quotedName(parentPath(load.readFrom)));
    return {};
}

QString tooLargeMessage()
{
    return QCoreApplication::translate("HelpText", "The file is too large to open.");
}

QString editorCaptionLoaded(const QString& path)
{
    return QCoreApplication::translate("HelpText", "Help Edit  %1").arg(path);
}

QString editorCaptionSaved(const QString& path, const QTime& savedAt)
{
    return QCoreApplication::translate("HelpText", "Help Edit %1 - Saved %2")
        .arg(path, formatHourMinute(savedAt));
}

QString editorCaptionEdited(const QString& path)
{
    return editorCaptionLoaded(path) + " - Not saved";
}

QString notLoadedQuestion(const QString& path)
{
    return QCoreApplication::translate(
               "HelpText", "The help text %1 was not loaded into the editor, so saving now would "
                           "replace it with the text shown here.\n\nReplace it?")
        .arg(quotedName(path));
}

QString changedOnDiskQuestion(const QString& path)
{
    return QCoreApplication::translate(
               "HelpText", "The help text %1 was changed on disk since the editor loaded it.\n\n"
                           "Replace it with the text shown here?")
        .arg(quotedName(path));
}

QString dropEditsQuestion(const QString& editedPath, const QString& newPath, bool newExists)
{
    // Different paths mean the help text now lives in another file. The same path means that file
    // was removed or changed.
    if (editedPath != newPath)
        return QCoreApplication::translate(
                   "HelpText", "The editor holds changes to %1 that were not saved, and the help "
                               "text is now %2.\n\nDrop the changes and load %2?")
            .arg(quotedName(editedPath), quotedName(newPath));
    if (!newExists)
        return QCoreApplication::translate(
                   "HelpText", "The editor holds changes to %1 that were not saved, and it was "
                               "removed from disk.\n\nDrop the changes?")
            .arg(quotedName(editedPath));
    return QCoreApplication::translate(
               "HelpText", "The editor holds changes to %1 that were not saved, and it was "
                           "changed on disk.\n\nDrop the changes and load it again?")
        .arg(quotedName(editedPath));
}

QString tooLargeToReopenQuestion(const QString& path, qint64 size)
{
    return QCoreApplication::translate(
               "HelpText",
               "The text is %1 bytes long. The editor opens files of up to %2 bytes, so it "
               "will not be able to open %3 again once this is saved.\n\nSave it anyway?")
        .arg(QString::number(size), QString::number(largestEditableHelpFile), quotedName(path));
}

QString unsavedOnExitQuestion(const QString& path)
{
    return QCoreApplication::translate("HelpText",
                                       "The help text %1 has changes that were not saved.\n\n"
                                       "Save them before the program ends?")
        .arg(quotedName(path));
}

QString recoveredEditsQuestion(const QStringList& recoveryPaths)
{
    constexpr qsizetype mostNamed = 10;
    QString files;
    // At most ten paths are named, one per line; for example, 13 paths give ten names, then "and 3
    // more beside them".
    for (const QString& path : recoveryPaths.first(std::min(recoveryPaths.size(), mostNamed)))
        files += quotedName(path) + "\n";
    if (recoveryPaths.size() > mostNamed)
        files += QCoreApplication::translate("HelpText", "and %1 more beside them\n")
                     .arg(recoveryPaths.size() - mostNamed);
    return QCoreApplication::translate(
               "HelpText",
               "When the program was ended before, the help editor held changes that were "
               "not saved. They were kept in:\n\n%1\nOpen the newest in the help editor? "
               "The files stay where they are until the changes are saved.")
        .arg(files);
}
