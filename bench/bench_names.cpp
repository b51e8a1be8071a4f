/*
 * Makes the file names the benchmark's folders are filled with, one generator per NameSet, and the
 * folders themselves. benchName picks the generator for a set: shortName and longName are built
 * here from fixed tables, the other sets come from stress_names.h. nameSetLabel and
 * nameSetLabelled map each set to the label used in reports and back. createFiles asks benchName
 * for each index in turn and tallies what it made into the FolderContents that the click benchmark
 * compares the window's lists against.
 */
#include "bench/bench_names.h"

#include "bench/name_dice.h"
#include "bench/stress_names.h"

#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// At index 0, namesPerInode, twice that and so on, createFiles makes a new empty file, and the
// names between become links to it, so no file gets more links than this.
constexpr int namesPerInode = 60000; // below ext4's limit of links per file
// longName draws its target length from shortestName to longestName, both included.
constexpr int shortestName = 40;
constexpr int longestName = 120;

// The prefix cycles every 4 indices and the extension every 10, and the number keeps names apart:
// i = 13 gives "file_13.jpg". Only "txt" of these extensions ends in lower-case txt, so
// createFiles counts one short name in ten as ending in txt.
QByteArray shortName(int i)
{
    static const char* const prefixes[] = {"File_", "file_", "IMG_", "report-"};
    static const char* const extensions[] = {"txt", "TXT", "dat", "jpg", "Txt",
                                             "md",  "c",   "h",   "log", "JPG"};
    return QByteArray(prefixes[i % 4]) + QByteArray::number(i) + '.' + extensions[i % 10];
}

// The beginnings archives share: a camera's prefix and date, an artist and
// album, a project and report name.
const char* const beginnings[] = {
    "IMG_2023",
    "IMG_20230714_",
    "DSC_0",
    "Pink Floyd - The Dark Side of the Moon (2011 Remaster) - ",
    "The Beatles - Abbey Road (Super Deluxe Edition) - ",
    "Quarterly Report 2024 - Finance Department - ",
    "Project Phoenix - Meeting Notes - ",
    "Scan ",
};
// Joined after the beginning by longName, each followed by a space or, one time in three, an
// underscore.
const char* const words[] = {
    "Holiday", "in",       "Lisbon",    "with", "the",      "Family",  "BEACH",
    "sunset",  "Final",    "Draft",     "v2",   "Revised",  "Summary", "Track",
    "Live",    "Acoustic", "Version",   "COPY", "of",       "Budget",  "Minutes",
    "Invoice", "Berlin",   "Mountains", "Lake", "Birthday", "Party",   "Wedding",
};
// UTF-8 words: accented Latin, Greek, Cyrillic, Japanese and an emoji.
const char* const wordsBeyondAscii[] = {
    "M\xc3\xbcller",
    "Caf\xc3\xa9",
    "Z\xc3\xbcrich",
    "S\xc3\xa3o Paulo",
    "Krak\xc3\xb3w",
    "\xc3\x98rsted",
    "na\xc3\xafve",
    "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1",
    "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0",
    "\xe6\x9d\xb1\xe4\xba\xac",
    "\xf0\x9f\x8e\xb5",
};
const char* const longNameExtensions[] = {"jpg", "JPG",  "heic", "mp3", "flac",
                                          "pdf", "docx", "txt",  "png", "mov"};

// A beginning, sometimes a non-ASCII word, then words until the target length is reached; the
// index and an extension end every name, which keeps names of different i apart. Example: a target
// of 40 with "Scan " and "7.jpg" (10 bytes) adds words until the name reaches 40 bytes.
QByteArray longName(int i)
{
    NameDice dice(i);
    const int length =
        shortestName + static_cast<int>(dice.next() % (longestName - shortestName + 1));
    // About one name in ten takes a word from wordsBeyondAscii right after its beginning.
    const bool beyondAscii = dice.next() % 10 == 0;
    QByteArray name = dice.pick(beginnings);
    if (beyondAscii)
        name += QByteArray(dice.pick(wordsBeyondAscii)) + ' ';
    const QByteArray end = QByteArray::number(i) + '.' + dice.pick(longNameExtensions);
    // The loop stops once the target is reached, and earlier if the next word would pass
    // longestName; a beginning already longer than the target gets no words.
    while (name.size() + end.size() < length) {
        const QByteArray longer = name + dice.pick(words) + (dice.next() % 3 == 0 ? '_' : ' ');
        if (longer.size() + end.size() > longestName)
            break;
        name = longer;
    }
    return name + end;
}

} // namespace

QString nameSetLabel(NameSet set)
{
    switch (set) {
    case NameSet::Short:
        return QStringLiteral("short");
    case NameSet::Long:
        return QStringLiteral("long");
    case NameSet::Invalid:
        return QStringLiteral("invalid-UTF-8");
    case NameSet::NonAscii:
        return QStringLiteral("half-non-ASCII");
    case NameSet::Longest:
        return QStringLiteral("255-byte");
    case NameSet::CaseOnly:
        return QStringLiteral("case-only");
    }
    // Reached only for a value outside the enum.
    return {};
}

QList<NameSet> allNameSets()
{
    return {NameSet::Short,    NameSet::Long,    NameSet::Invalid,
            NameSet::NonAscii, NameSet::Longest, NameSet::CaseOnly};
}

// A linear search over allNameSets; the label must match exactly, case included.
std::optional<NameSet> nameSetLabelled(const QString& label)
{
    for (const NameSet set : allNameSets())
        if (nameSetLabel(set) == label)
            return set;
    return std::nullopt;
}

QByteArray benchName(NameSet set, int i)
{
    switch (set) {
    case NameSet::Short:
        return shortName(i);
    case NameSet::Long:
        return longName(i);
    case NameSet::Invalid:
        return invalidUtf8Name(i);
    case NameSet::NonAscii:
        return halfNonAsciiName(i);
    case NameSet::Longest:
        return nameOf255Bytes(i);
    case NameSet::CaseOnly:
        return caseOnlyName(i);
    }
    return {};
}

// Names that fail to link are skipped, so the counts describe only the names created.
FolderContents createFiles(const QByteArray& folder, NameSet set, int count)
{
    // Hard links to a few empty files: a directory entry each, as fast as the
    // file system makes them.
    FolderContents contents;
    QByteArray source;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = benchName(set, i);
        const QByteArray path = folder + '/' + name;
        // The first name of each run of namesPerInode creates an empty file and becomes the source
        // of the links that follow.
        if (i % namesPerInode == 0) {
            ::close(::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            source = path;
        } else if (::link(source.constData(), path.constData()) != 0) {
            // A failed link is reported with the path and the error and the loop goes on with the
            // next index.
            std::perror(path.constData());
            continue;
        }
        ++contents.files;
        contents.nameBytes += name.size();
        // The test is case-sensitive: names ending in "TXT" or "Txt" are not counted.
        if (name.endsWith("txt"))
            ++contents.filesEndingInTxt;
    }
    return contents;
}
