#include "bench/stress_names.h"

#include "bench/name_dice.h"

namespace {

constexpr int longestNameBytes = 255; // NAME_MAX
constexpr int validBytesBetweenInvalid = 9;
constexpr int caseVariants = 8; // names per group that differ only in case

const char* const words[] = {
    "Holiday", "in",    "Lisbon", "with",    "the",     "Family",  "BEACH",  "sunset",
    "Final",   "Draft", "v2",     "Revised", "Summary", "Track",   "Live",   "Acoustic",
    "Version", "COPY",  "of",     "Budget",  "Minutes", "Invoice", "Berlin",
};
// Words that take fallback fonts or Unicode case folding: CJK, Cyrillic,
// Greek, Korean, letters with combining marks, emoji (some with a modifier).
const char* const wordsBeyondAscii[] = {
    "\xe6\x9d\xb1\xe4\xba\xac",                         // 東京
    "\xe5\x86\x99\xe7\x9c\x9f",                         // 写真
    "\xe5\x8c\x97\xe4\xba\xac\xe5\xb8\x82",             // 北京市
    "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", // Москва
    "\xd0\xa4\xd0\x9e\xd0\xa2\xd0\x9e",                 // ФОТО
    "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1", // Ελλάδα
    "\xec\x84\x9c\xec\x9a\xb8",                         // 서울
    "Cafe\xcc\x81",                                     // e + combining acute
    "Man\u0303ana",                                     // n + combining tilde
    "\xf0\x9f\x8e\xb5",                                 // musical note
    "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",                 // thumbs up, skin tone
    "\xf0\x9f\x98\x80",                                 // grinning face
};
// Bytes that are never UTF-8 where they stand: continuation bytes alone,
// bytes no UTF-8 holds, and a lead byte followed by no continuation.
const char invalidBytes[] = {'\x80', '\xbf', '\xfe', '\xff', '\xc3', '\xe6'};
const char* const extensions[] = {"jpg", "JPG", "mp3", "pdf", "txt", "png"};

// Words picked until the name reaches length bytes before its end.
QByteArray wordsUpTo(NameDice& dice, int length, const QByteArray& end, bool beyondAscii)
{
    QByteArray name;
    while (name.size() + end.size() < length) {
        const bool other = beyondAscii && dice.next() % 2 == 0;
        name += other ? dice.pick(wordsBeyondAscii) : dice.pick(words);
        name += dice.next() % 3 == 0 ? '_' : ' ';
    }
    return name;
}

QByteArray ending(NameDice& dice, int i)
{
    return QByteArray::number(i) + '.' + dice.pick(extensions);
}

} // namespace

QByteArray invalidUtf8Name(int i)
{
    // A name of 30 to 50 bytes with an invalid byte put after every nine
    // others: taking them out gives back a name no other i gives.
    NameDice dice(i);
    const QByteArray end = ending(dice, i);
    const int length = 27 + static_cast<int>(dice.next() % 19);
    const QByteArray valid = wordsUpTo(dice, length, end, false).left(length - end.size()) + end;
    QByteArray name;
    for (qsizetype at = 0; at < valid.size(); at += validBytesBetweenInvalid) {
        name += valid.mid(at, validBytesBetweenInvalid);
        if (at + validBytesBetweenInvalid < valid.size())
            name += dice.pick(invalidBytes);
    }
    return name;
}

QByteArray halfNonAsciiName(int i)
{
    NameDice dice(i);
    const QByteArray end = ending(dice, i);
    if (i % 2 != 0)
        return wordsUpTo(dice, 30 + static_cast<int>(dice.next() % 50), end, false) + end;
    const QByteArray first = QByteArray(dice.pick(wordsBeyondAscii)) + ' ';
    return first + wordsUpTo(dice, 30 + static_cast<int>(dice.next() % 50), end, true) + end;
}

QByteArray nameOf255Bytes(int i)
{
    NameDice dice(i);
    const QByteArray end = ending(dice, i);
    return wordsUpTo(dice, longestNameBytes, end, false).left(longestNameBytes - end.size()) + end;
}

QByteArray caseOnlyName(int i)
{
    // Each group of eight shares its letters; the bits of its place in the
    // group choose which of three words are upper case.
    NameDice dice(i / caseVariants);
    const int variant = i % caseVariants;
    QByteArray name;
    for (int word = 0; word < 3; ++word) {
        const QByteArray picked = dice.pick(words);
        name += (variant & (1 << word)) ? picked.toUpper() : picked.toLower();
        name += ' ';
    }
    return name + QByteArray::number(i / caseVariants) + ".txt";
}
