#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// File names and 8-bit text on Linux are bytes, usually UTF-8 but not always.
// Text is decoded so that every byte sequence round-trips exactly: valid UTF-8
// becomes the characters it encodes, and each byte that is not part of valid
// UTF-8 becomes the lone surrogate U+DC80 + byte, which encodeBytes() turns
// back into that byte.
QString decodeBytes(QByteArrayView bytes);
QByteArray encodeBytes(QStringView text);

// Appends to folded the UTF-8 of the Unicode case folding of bytes, as
// decodeBytes(bytes).toCaseFolded().toUtf8() gives it, undecodable bytes
// included, without making strings (it runs once for each name a sort
// meets). Latin, Greek and Cyrillic letters fold by a table.
void appendCaseFoldedUtf8(QByteArrayView bytes, QByteArray& folded);

// Where the case folding of bytes (see appendCaseFoldedUtf8) follows from
// the bytes alone: for bytes of ASCII and of bytes that are not part of valid
// UTF-8, it lowers A to Z and gives each other byte as '?' up to the first one
// after a character whose folding changes the text, and as U+FFFD from there
// on. Gives where that first U+FFFD comes from (bytes.size() where none does)
// and how many bytes the folding takes; nothing where bytes hold a character
// beyond ASCII. Reads the bytes once, and makes no folding.
struct FoldingFromBytes {
    qsizetype firstReplaced = 0;
    qsizetype foldedBytes = 0;
};
std::optional<FoldingFromBytes> foldingFromBytes(QByteArrayView bytes);

// The character that displayText shows for the bytes from at: the code point
// of a valid UTF-8 sequence, or U+FFFD for a byte that is not part of one;
// at moves past the bytes it took. Reads names without making strings.
char32_t shownCharacterAt(QByteArrayView bytes, qsizetype& at);

// Whether every byte is below 0x80.
bool isAscii(QByteArrayView bytes);

// The text as it should be shown: each undecodable byte as U+FFFD.
QString displayText(const QString& text);
// The same in one row of a list, where a line break (LF or CR) in a name would
// cut the name off or vanish: shown as a symbol for it.
QString displayTextInRow(const QString& text);

// A name (of a file or folder, or a path) as a message shows it, in quotes:
// as a row shows it, and each bidirectional control in it (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069) as its code, "<U+202E>". Left
// as it is, such a control reorders the rest of the message on the screen (a
// right-to-left override reverses it), and hides how the name is written.
QString quotedName(const QString& name);

// The symbols for a line break in a row: the symbols for LF and CR (U+2424,
// U+240D) unless the program chose others that its fonts can draw, once at
// start-up.
struct LineBreakSymbols {
    QChar lineFeed{0x2424};
    QChar carriageReturn{0x240D};
};
LineBreakSymbols lineBreakSymbols();
void setLineBreakSymbols(LineBreakSymbols symbols);
