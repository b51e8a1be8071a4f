#pragma once

#include "files/file_stamp.h"
#include "files/line_list.h"

#include <QString>
#include <QStringList>
#include <QTime>

// The help text file, kept in the base directory so that users can change it.
inline const QString helpFileName = QStringLiteral("DirectoryListHelp.txt");

// The editor refuses larger files.
constexpr qint64 largestEditableHelpFile = 65000;
// The viewer refuses larger files, and files of more lines, which would take
// too long and too much memory to show: each line is a row of its list.
constexpr qint64 largestShownHelpFile = qint64(256) << 20;
constexpr qsizetype mostShownHelpLines = 4'000'000;

QString helpFilePath(const QString& baseDirectory);

// The help text as read from disk: the base directory's own, or where it has
// none, an installed copy. A text found nowhere is an empty one; a file that
// cannot be read (or is too large) comes with the message that says why.
struct HelpTextLoad {
    enum class Outcome { Loaded, Missing, TooLarge, Unreadable };
    Outcome outcome = Outcome::Missing;
    LineList lines;
    QString problem;
    // The file the editor saves: the base directory's help text, or where the
    // base directory has none, the one in the user's data folder.
    QString path;
    QString readFrom; // the file the lines came from: path or an installed copy
    FileStamp stamp;  // the file at path just before the text was read
    LookupStamps filesLookedAt;

    bool refused() const { return outcome == Outcome::TooLarge || outcome == Outcome::Unreadable; }
    bool fromInstalledCopy() const { return outcome == Outcome::Loaded && readFrom != path; }
};

// For the viewer, which shows files up to largestShownHelpFile.
HelpTextLoad readHelpLines(const QString& baseDirectory, const QStringList& installedFolders);
// For the editor, which opens files up to largestEditableHelpFile. Where the
// base directory has no help text, the editor saves into userFolder, the
// first of installedFolders (none: into the base directory).
HelpTextLoad loadHelpText(const QString& baseDirectory, const QStringList& installedFolders,
                          const QString& userFolder = {});

// The help text the editor saves for baseDirectory, as loadHelpText decides
// it from what is on disk now, and its stamp.
struct HelpTextTarget {
    QString path;
    FileStamp stamp;
};
HelpTextTarget helpTextToSave(const QString& baseDirectory, const QString& userFolder);

// What the viewer says above its list when the text is not the base
// directory's own; "" when it is.
QString helpSourceNote(const HelpTextLoad& load, const QString& baseDirectory);

QString tooLargeMessage();
QString editorCaptionLoaded(const QString& path);
QString editorCaptionSaved(const QString& path, const QTime& savedAt);
QString editorCaptionEdited(const QString& path);

// The questions the editor asks before it writes what the user may not mean to write.
QString notLoadedQuestion(const QString& path);
QString changedOnDiskQuestion(const QString& path);
// newExists: whether the file at newPath is there now.
QString dropEditsQuestion(const QString& editedPath, const QString& newPath, bool newExists);
QString tooLargeToReopenQuestion(const QString& path, qint64 size);
QString unsavedOnExitQuestion(const QString& path);
// Asked at start-up while recovery files from earlier runs are there (newest
// first): whether to open the newest in the editor.
QString recoveredEditsQuestion(const QStringList& recoveryPaths);
