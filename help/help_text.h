#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// The help text file, kept in the base directory so that users can change it.
inline const QString helpFileName = QStringLiteral("DirectoryListHelp.txt");

// The editor refuses larger files.
constexpr qint64 largestEditableHelpFile = 65000;

QString helpFilePath(const QString& baseDirectory);

// The lines of the help text; none when the file is missing or empty.
QStringList readHelpLines(const QString& path);

struct HelpTextLoad {
    bool tooLarge = false;
    QString text; // the lines joined by CR LF, no line end after the last
};

// The help text for editing: a missing file gives an empty text.
HelpTextLoad loadHelpText(const QString& path);

// Writes the edited text (lines joined by CR LF) with a CR LF after the last line.
bool saveHelpText(const QString& path, const QString& text, QString* error);

QString tooLargeMessage();
QString editorCaptionLoaded(const QString& path);
QString editorCaptionSaved(const QString& path, const QTime& savedAt);
