#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// A list of text lines kept as their bytes, one after another in one block,
// with the end of each line beside them: a million short lines cost a few
// bytes each instead of a string object each. Text is decoded only when a line
// is asked for as text.
class LineList {
public:
    LineList() = default;
    static LineList fromStrings(const QStringList& lines);

    qsizetype size() const { return static_cast<qsizetype>(ends.size()); }
    bool isEmpty() const { return ends.empty(); }
    QByteArrayView at(qsizetype index) const;
    QString text(qsizetype index) const;
    QStringList toStrings() const;
    // Bytes held by all lines together.
    qsizetype byteSize() const { return static_cast<qsizetype>(bytes.size()); }

    void append(QByteArrayView line);
    void append(QStringView line);
    void append(const LineList& lines);
    void reserve(qsizetype lineCount, qsizetype byteCount);
    // Empties the list and gives its memory back.
    void clear();

    bool operator==(const LineList& other) const = default;

private:
    std::vector<char> bytes;
    std::vector<qsizetype> ends;
};
