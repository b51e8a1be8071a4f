#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The kinds of folder the benchmark measures. Short names are all about 15
// ASCII bytes (File_123456.txt): they fit the sort's numeric prefix and are
// measured by table. Long names are like a photo, music or document archive:
// 40 to 120 bytes with long shared beginnings, mixed case, and about one in
// ten holding UTF-8 beyond ASCII. The others each stress one path:
// - Invalid: about 40 bytes, one byte in ten not UTF-8 (shown as U+FFFD);
// - NonAscii: half the names hold CJK, Cyrillic, Greek, combining marks or
//   emoji, which take fallback fonts and Unicode case folding;
// - Longest: names of 255 bytes, the most a Linux file system keeps;
// - CaseOnly: names in groups of eight that differ only in case, so that the
//   order rests on the ties after folding.
enum class NameSet { Short, Long, Invalid, NonAscii, Longest, CaseOnly };

QString nameSetLabel(NameSet set);
// The set a label names, or nothing where it names none.
std::optional<NameSet> nameSetLabelled(const QString& label);
QList<NameSet> allNameSets();

// The name of the i-th file of a folder of the set; every i gives another.
QByteArray benchName(NameSet set, int i);

// What a folder made by createFiles holds.
struct FolderContents {
    int files = 0;
    int filesEndingInTxt = 0; // those a transfer with the extension "txt" takes
    qint64 nameBytes = 0;     // all names together
};

// Creates count empty files in folder under the set's names.
FolderContents createFiles(const QByteArray& folder, NameSet set, int count);
