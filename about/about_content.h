#pragma once

#include <QString>
#include <QStringList>

#include <array>

class LineList;
class MessageBox;

// The project description file, kept in the base directory.
inline const QString projectDescriptionFileName = QStringLiteral("Zembrik.vbp");
// About reads no more of it: a project description holds a few dozen lines.
constexpr qint64 largestProjectDescription = qint64(16) << 20;

// The keys that make a line of the project description a version line, in the
// order each line is tested for them.
inline constexpr auto aboutVersionKeys = std::to_array<const char*>({
    "VersionComments",
    "VersionCompanyName",
    "MajorVer",
    "MinorVer",
    "RevisionVer",
    "VersionDescription",
    "VersionLegalCopyright",
    "VersionLegalTrademarks",
    "VersionProductName",
    "VersionFileDescription",
});

struct AboutContent {
    QString text;  // each version line followed by LF CR
    QString title; // "This Software " and the last title line, or ""
};

// Picks the version lines out of the project description. Each line is tested
// for every key, anywhere in the line and case-sensitively, and is used whole:
// a line holding two version keys is added twice. A CR inside a line is part
// of it and shows as the symbol the lists show for it.
AboutContent aboutContent(const LineList& lines);

// The About box, as a message box shows it.
struct AboutMessage {
    QString prompt;
    int flags = 0;
    QString title;
};

// The About box for the base directory: built from its project description,
// or where it has none, from the installed one; or the message that says why
// there is none. It reads files and touches no widget.
AboutMessage aboutMessage(const QString& baseDirectory, const QStringList& installedFolders);

// Shows the About box for the base directory.
void showAbout(const QString& baseDirectory, const QStringList& installedFolders,
               MessageBox& messages);
