#include "help/help_text.h"

#include "platform/clock.h"
#include "files/directory_reader.h"
#include "files/textfile.h"

QString helpFilePath(const QString& baseDirectory)
{
    return joinPath(baseDirectory, helpFileName);
}

QStringList readHelpLines(const QString& path)
{
    return readAllLines(path).value_or(QStringList());
}

HelpTextLoad loadHelpText(const QString& path)
{
    if (fileLength(path) > largestEditableHelpFile)
        return {.tooLarge = true, .text = {}};
    return {.tooLarge = false, .text = readHelpLines(path).join("\r\n")};
}

bool saveHelpText(const QString& path, const QString& text, QString* error)
{
    return writeAllLines(path, {text}, error);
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
