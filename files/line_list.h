#pragma once

#include "files/growing_array.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

// A list of text lines kept as their bytes, one after another in one block,
// with the end of each line beside them: a million short lines cost a few
// bytes each instead of a string object each. Text is decoded only when a line
// is asked for as text.
//
// Copies share the block until one of them is changed, so a copy costs nothing
// and can be handed to another thread as a snapshot: changing a list that is
// shared gives it a block of its own first.
class LineList {
public:
    LineList() = default;
    static LineList fromStrings(const QStringList& lines);

    qsizetype size() const { return block ? block->ends.size() : 0; }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView at(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : block->ends[index - 1];
        return {block->bytes.data() + begin, block->ends[index] - begin};
    }
    QString text(qsizetype index) const;
    QStringList toStrings() const;
    // Bytes held by all lines together.
    qsizetype byteSize() const { return block ? block->bytes.size() : 0; }
    // The bytes of all lines, one after another, with nothing between them.
    QByteArrayView allBytes() const;
    // Whether the two lists share one block of bytes.
    bool sharesBytesWith(const LineList& other) const { return block && block == other.block; }

    void append(QByteArrayView line);
    void append(QStringView line);
    void append(const LineList& lines);
    void reserve(qsizetype lineCount, qsizetype byteCount);
    // Gives back the room reserved beyond what the lines take.
    void squeeze();
    // Empties the list and lets its memory go (once no copy shares it).
    void clear() { block.reset(); }

    bool operator==(const LineList& other) const;

private:
    struct Block {
        GrowingArray<char> bytes;
        GrowingArray<qsizetype> ends;
    };
    Block& ownBlock();

    std::shared_ptr<Block> block;
};

// Large lists come straight from the system and go back to it when released,
// so that a list of a million names, once cleared, costs nothing, and a run of
// large transfers does not leave the process larger each time. Without it the
// C library raises its threshold for that after the first large release and
// keeps later blocks in its heap. Called once at start-up.
void returnLargeBlocksToTheSystem();
