#pragma once

#include <QString>
#include <QStringList>

#include <array>

class MessageBox;

// The project description file, kept in the base directory.
inline const QString projectDescriptionFileName = QStringLiteral("Zembrik.vbp");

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
// a line holding two version keys is added twice.
AboutContent aboutContent(const QStringList& lines);

// Shows the About box built from the project description in baseDirectory.
void showAbout(const QString& baseDirectory, MessageBox& messages);
