#pragma once

#include "files/line_list.h"

#include <vector>

// Puts names in display order: case-insensitive by name (A to Z folded to a to
// z; other letters by Unicode case folding), ties by exact comparison.
//
// Each name's key is made once: an ASCII name is its own key, read eight bytes
// at a time with A to Z lowered; any other name's key is the UTF-8 of its case
// folding, kept, or made from the name's bytes when read where it follows from
// them alone (ASCII with bytes that are not UTF-8 between). Names are sorted by eight key bytes at
// a time, held as numbers beside them, and only names that still tie read their next eight: the
// cost grows with the bytes that tell names apart, never with comparisons of long shared
// beginnings. A few names that still tie are sorted by comparing their keys whole, so that each
// is read from memory once. A large list is sorted on two threads once the first eight bytes have
// split it.
void sortForDisplay(LineList& names);

// The keys that names are ordered by, made ahead of the sort a batch of names
// at a time, in the order the names stand: so a reader can make them on
// another core while it reads (see readFileNames).
class DisplayKeys {
public:
    // Makes the keys of the names of batch, which follow those given before.
    void add(const LineList& batch);
    // The names whose keys were made.
    qsizetype size() const { return named; }

private:
    friend void sortForDisplay(LineList& names, DisplayKeys keys);

    qsizetype named = 0;
    LineList folded;           // the keys kept, of names beyond ASCII
    std::vector<qint32> keyAt; // where each name's key is; empty while all are ASCII
};

// The same with the names' keys made already, in their order.
void sortForDisplay(LineList& names, DisplayKeys keys);
