#pragma once

#include <QByteArray>
#include <QString>

// File names and 8-bit text on Linux are bytes, usually UTF-8 but not always.
// Text is decoded so that every byte sequence round-trips exactly: valid UTF-8
// becomes the characters it encodes, and each byte that is not part of valid
// UTF-8 becomes the lone surrogate U+DC80 + byte, which encodeBytes() turns
// back into that byte.
QString decodeBytes(QByteArrayView bytes);
QByteArray encodeBytes(QStringView text);

// The text as it should be shown: each undecodable byte as U+FFFD.
QString displayText(const QString& text);
// The same in one row of a list, where a line break (LF or CR) in a name would
// cut the name off or vanish: shown as the symbol for it (U+2424, U+240D).
QString displayTextInRow(const QString& text);
constexpr char16_t lineFeedSymbol = 0x2424;
constexpr char16_t carriageReturnSymbol = 0x240D;
