#pragma once

#include "files/line_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The editor shows each line of the help text as a block of its document, or
// as several: the document ends a block at a paragraph separator (U+2029) and
// at its own frame marks (U+FDD0, U+FDD1), and holds none of them in a block's
// text. The break where such a mark stood carries it (help/shown_text.cpp),
// and goes where the break goes: it stays through edits of the text around
// it, Undo and Redo, and is cut, copied and pasted as the mark. A break
// without a mark, such as one the user typed, ends a line. Every other
// character the file holds is held in the document as a character (a byte
// that is not UTF-8 as a lone surrogate, a CR as its marked symbol), so a line
// written as its blocks show it is written with exactly the bytes it was read
// with where the user did not touch it, and where the user did, with the
// bytes of every character the user did not touch.

// Whether the document ends a block at c.
bool endsShownPart(QChar c);

// A block of the editor's text, as the file would hold it.
struct ShownBlock {
    QChar mark;   // the mark of the break before the block; none where it starts a line
    QString text; // a CR as '\r'
};

struct ComposedFile {
    QByteArray content; // every line followed by CR LF
    LineList lines;     // the lines written, held for the next save
};

// The file the lines make unchanged.
ComposedFile unchangedFile(const LineList& lines);

// The file to write for the editor's blocks: each block without a mark starts
// a line, and each block with one goes on the line before it after its mark.
// The first block starts a line whatever it carries. A text of one empty
// block is an empty file.
ComposedFile composeFile(const QList<ShownBlock>& blocks);
