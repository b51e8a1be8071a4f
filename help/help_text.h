#pragma once

#include "files/file_stamp.h"
#include "files/line_list.h"

#include <QString>
#include <QTime>

// The help text file, kept in the base directory so that users can change it.
inline const QString helpFileName = QStringLiteral("DirectoryListHelp.txt");

// The editor refuses larger files.
constexpr qint64 largestEditableHelpFile = 65000;
// The viewer refuses larger files, which would take too long and too much memory to show.
constexpr qint64 largestShownHelpFile = qint64(256) << 20;

QString helpFilePath(const QString& baseDirectory);

// The help text as read from disk. A missing file is an empty text; a file
// that cannot be read (or is too large) comes with the message that says why.
struct HelpTextLoad {
    enum class Outcome { Loaded, Missing, TooLarge, Unreadable };
    Outcome outcome = Outcome::Missing;
    LineList lines;
    QString problem;
    FileStamp stamp; // the file as it was just before it was read

    bool refused() const { return outcome == Outcome::TooLarge || outcome == Outcome::Unreadable; }
};

// For the viewer, which shows files up to largestShownHelpFile.
HelpTextLoad readHelpLines(const QString& path);
// For the editor, which opens files up to largestEditableHelpFile.
HelpTextLoad loadHelpText(const QString& path);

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
