#pragma once

#include "files/line_list.h"

#include <QList>

#include <vector>

// Lines made of whole lists one after another. A large list appended is kept
// as it was given, sharing its block instead of copying it: a million names
// shown in two lists, or transferred twice, are held once. Small lists are
// copied into a block of the chain's own, so that many small appends do not
// make many small blocks.
class LineChain {
public:
    LineChain() = default;
    explicit LineChain(const LineList& lines) { append(lines); }

    qsizetype size() const { return ends.empty() ? 0 : ends.back(); }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView at(qsizetype index) const;
    QString text(qsizetype index) const;
    QStringList toStrings() const;
    // The lists the chain is made of, in order.
    const QList<LineList>& parts() const { return lists; }

    void append(const LineList& lines);
    void append(const LineChain& lines);
    void clear();

private:
    QList<LineList> lists;
    std::vector<qsizetype> ends; // the number of lines up to the end of each list
    bool lastIsSmall = false;    // small lists are added to the last list
};
