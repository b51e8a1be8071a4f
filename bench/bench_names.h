#pragma once

#include <QByteArray>
#include <QString>

// The two kinds of folder the benchmark measures. Short names are all about 15
// ASCII bytes (File_123456.txt): they fit the sort's numeric prefix and are
// measured by table. Long names are like a photo, music or document archive:
// 40 to 120 bytes with long shared beginnings, mixed case, and about one in
// ten holding UTF-8 beyond ASCII.
enum class NameSet { Short, Long };

QString nameSetLabel(NameSet set);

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
