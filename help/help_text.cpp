#include "help/help_text.h"

#include "files/directory_reader.h"
#include "files/textfile.h"
#include "platform/clock.h"

QString helpFilePath(const QString& baseDirectory)
{
    return joinPath(baseDirectory, helpFileName);
}

namespace {

HelpTextLoad readHelpFile(const QString& path, qint64 largest, const QString& tooLarge)
{
    HelpTextLoad load;
    load.stamp = fileStamp(path);
    if (load.stamp.exists && load.stamp.size > largest) {
        load.outcome = HelpTextLoad::Outcome::TooLarge;
        load.problem = tooLarge;
        return load;
    }
    FileResult<LineList> read = readLines(path);
    if (read.ok()) {
        load.outcome = HelpTextLoad::Outcome::Loaded;
        load.lines = std::move(read).value();
    } else if (!read.failure().isMissing()) {
        load.outcome = HelpTextLoad::Outcome::Unreadable;
        load.problem = failureMessage("The help text", read.failure());
    }
    return load;
}

} // namespace

HelpTextLoad readHelpLines(const QString& path)
{
    return readHelpFile(
        path, largestShownHelpFile,
        QString("The help text \"%1\" is too large to show: it holds %2 MB, and help texts "
                "of up to %3 MB are shown.")
            .arg(path)
            .arg(fileLength(path) >> 20)
            .arg(largestShownHelpFile >> 20));
}

HelpTextLoad loadHelpText(const QString& path)
{
    return readHelpFile(path, largestEditableHelpFile, tooLargeMessage());
}

QString tooLargeMessage()
{
    return QStringLiteral("The file is too large to open.");
}

QString editorCaptionLoaded(const QString& path)
{
    return "Help Edit  " + path;
}

QString editorCaptionSaved(const QString& path, const QTime& savedAt)
{
    return "Help Edit " + path + " - Saved " + formatHourMinute(savedAt);
}

QString editorCaptionEdited(const QString& path)
{
    return editorCaptionLoaded(path) + " - Not saved";
}

QString notLoadedQuestion(const QString& path)
{
    return QString("The help text \"%1\" was not loaded into the editor, so saving now would "
                   "replace it with the text shown here.\n\nReplace it?")
        .arg(path);
}

QString changedOnDiskQuestion(const QString& path)
{
    return QString("The help text \"%1\" was changed on disk since the editor loaded it.\n\n"
                   "Replace it with the text shown here?")
        .arg(path);
}

QString dropEditsQuestion(const QString& editedPath, const QString& newPath, bool newExists)
{
    const QString unsaved =
        QString("The editor holds changes to \"%1\" that were not saved, and ").arg(editedPath);
    if (editedPath != newPath)
        return unsaved + QString("the help text is now \"%1\".\n\nDrop the changes and load "
                                 "\"%1\"?")
                             .arg(newPath);
    if (!newExists)
        return unsaved + "it was removed from disk.\n\nDrop the changes?";
    return unsaved + "it was changed on disk.\n\nDrop the changes and load it again?";
}

QString tooLargeToReopenQuestion(const QString& path, qint64 size)
{
    return QString("The text is %1 bytes long. The editor opens files of up to %2 bytes, so it "
                   "will not be able to open \"%3\" again once this is saved.\n\nSave it anyway?")
        .arg(size)
        .arg(largestEditableHelpFile)
        .arg(path);
}

QString unsavedOnExitQuestion(const QString& path)
{
    return QString("The help text \"%1\" has changes that were not saved.\n\n"
                   "Save them before the program ends?")
        .arg(path);
}
