#pragma once

#include "files/growing_array.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A list of text lines kept as their bytes, one after another in one block,
// with the end of each line beside them: a million short lines cost a few
// bytes each instead of a string object each. Text is decoded only when a line
// is asked for as text.
//
// A line's end is kept in four bytes, its offset modulo 4 GiB; the rare lines
// whose end passes a further 4 GiB are noted apart. So a list never takes more
// than its bytes and four bytes a line, whatever the length of its lines.
//
// Copies share the block until one of them is changed, so a copy costs nothing
// and can be handed to another thread as a snapshot: changing a list that is
// shared gives it a block of its own first.
class LineList {
public:
    LineList() = default;
    static LineList fromStrings(const QStringList& lines);
    // The lines of from in the order of the indexes given (each below
    // from.size()): the block is made at its size at once, a large list's
    // bytes are copied on two cores, and the indexes' room is taken over for
    // the new list's line ends.
    static LineList gathered(const LineList& from, GrowingArray<quint32> order);

    qsizetype size() const { return block ? block->ends.size() : 0; }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView at(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : endOf(index - 1);
        return {block->bytes.data() + begin, endOf(index) - begin};
    }
    QString text(qsizetype index) const;
    QStringList toStrings() const;
    // Bytes held by all lines together.
    qsizetype byteSize() const { return block ? block->bytes.size() : 0; }
    // The bytes of all lines, one after another, with nothing between them.
    QByteArrayView allBytes() const;
    // Whether the two lists share one block of bytes.
    bool sharesBytesWith(const LineList& other) const { return block && block == other.block; }
    // Memory the list has taken for its bytes and line ends, reserved room included.
    qsizetype heldMemory() const;

    void append(QByteArrayView line);
    void append(QStringView line);
    void append(const LineList& lines);
    void reserve(qsizetype lineCount, qsizetype byteCount);
    // Gives back the room reserved beyond what the lines take.
    void squeeze();
    // Empties the list and lets its memory go (once no copy shares it).
    void clear() { block.reset(); }

    // Lines as a reader meets them, many at a time: text is appended to the
    // bytes, and a line ends at each of the count offsets into text (in
    // order). The bytes after the last end stay open: they begin the next line.
    void appendLines(QByteArrayView text, const qsizetype* lineEnds, qsizetype count);
    // Ends the open line.
    void endOpenLine();

    bool operator==(const LineList& other) const;

private:
    static constexpr qsizetype endRange = qsizetype(1) << 32;

    struct Block {
        GrowingArray<char> bytes;
        GrowingArray<quint32> ends; // each line's end, modulo endRange
        // For each time the ends pass a multiple of endRange, the first line
        // whose end lies beyond it: a line counts endRange once per entry up to it.
        GrowingArray<qsizetype> passed;
        bool operator==(const Block& other) const = default;
    };

    qsizetype endOf(qsizetype index) const
    {
        qsizetype end = block->ends[index];
        if (block->passed.size() > 0)
            end += endRange * rangesPassedBy(index);
        return end;
    }
    qsizetype rangesPassedBy(qsizetype index) const;
    Block& ownBlock();
    void pushEnd(Block& own, qsizetype end);

    std::shared_ptr<Block> block;
};
