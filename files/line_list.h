#pragma once

#include "files/growing_array.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A list of text lines kept as their bytes, one after another in one block,
// with the end of each line beside them: a million short lines cost a few
// bytes each instead of a string object each. Text is decoded only when a line
// is asked for as text.
class LineList {
public:
    LineList() = default;
    static LineList fromStrings(const QStringList& lines);

    qsizetype size() const { return ends.size(); }
    bool isEmpty() const { return ends.size() == 0; }
    QByteArrayView at(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : ends[index - 1];
        return {bytes.data() + begin, ends[index] - begin};
    }
    QString text(qsizetype index) const;
    QStringList toStrings() const;
    // Bytes held by all lines together.
    qsizetype byteSize() const { return bytes.size(); }
    // The bytes of all lines, one after another, with nothing between them.
    QByteArrayView allBytes() const { return {bytes.data(), bytes.size()}; }

    void append(QByteArrayView line);
    void append(QStringView line);
    void append(const LineList& lines);
    void reserve(qsizetype lineCount, qsizetype byteCount);
    // Gives back the room reserved beyond what the lines take.
    void squeeze();
    // Empties the list and gives its memory back.
    void clear();

    bool operator==(const LineList& other) const = default;

private:
    GrowingArray<char> bytes;
    GrowingArray<qsizetype> ends;
};

// Large lists come straight from the system and go back to it when released,
// so that a list of a million names, once cleared, costs nothing, and a run of
// large transfers does not leave the process larger each time. Without it the
// C library raises its threshold for that after the first large release and
// keeps later blocks in its heap. Called once at start-up.
void returnLargeBlocksToTheSystem();
