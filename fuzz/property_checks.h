#pragma once

#include <QByteArrayView>
#include <QString>

#include <span>

// The properties the fuzz targets check, one function per target. Each takes
// any bytes and returns what does not hold, or an empty string when all hold.
// The fuzz targets stop on a non-empty answer; the regression test runs the
// kept inputs through the same functions in the normal build.

// The line reader: the bytes written to a file and read back as lines.
QString checkLineReader(QByteArrayView input);
// The name codec: bytes decoded and encoded, and the input as UTF-16 text.
QString checkNameCodec(QByteArrayView input);
// The About text built from the input's lines, and the message box's view of it.
QString checkAboutText(QByteArrayView input);
// The display order of the input's lines taken as file names.
QString checkDisplayOrder(QByteArrayView input);
// The editor's composed file for the input's lines, unedited and edited.
QString checkComposedFile(QByteArrayView input);

struct FuzzTarget {
    const char* name; // also the folder of its seeds and kept inputs
    QString (*check)(QByteArrayView input);
};

std::span<const FuzzTarget> fuzzTargets();
