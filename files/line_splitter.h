#pragma once

#include "files/line_list.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Splits bytes into lines as they arrive, however the reads cut them: CR LF
// or LF ends a line, and a CR before anything else stays in its line. Each
// chunk is copied once without its line ends, which go to the list in one
// step: a text of millions of short lines costs a few passes over its bytes.
class LineSplitter {
public:
    explicit LineSplitter(LineList& lines)
        : lines(lines)
    {}

    void feed(QByteArrayView chunk);

    // The last line, when the file does not end with a line end.
    void finish();

private:
    LineList& lines;
    QByteArray text;
    std::vector<qsizetype> ends;
    bool lineOpen = false;
    bool carriageReturnHeld = false;
};
