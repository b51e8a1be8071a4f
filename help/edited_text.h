#pragma once

#include "files/line_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The editor shows each line of the help text as a block of its document, or
// as several: the document ends a block at a paragraph separator (U+2029) and
// at its own frame marks (U+FDD0, U+FDD1), and drops the mark. So each block
// is tagged with the line, and the part of it, that it shows; the tags follow
// the blocks through edits, and a line whose blocks still stand together is
// written with the marks between them. What the document cannot show
// otherwise is thus kept, and a line the user did not touch is written with
// exactly its bytes. Finding a block's line costs nothing: the whole match is
// linear in the text.

// Whether the document ends a block at c.
bool endsShownPart(QChar c);
// How many blocks a line's text is shown as.
qsizetype shownPartCount(QStringView lineText);

// Which part of which held line a block shows.
struct BlockTag {
    qsizetype line = -1; // -1: a block of the user's own, no line's
    qsizetype part = 0;
};

// A block of the editor's text, as the file would hold it: a CR as '\r'.
struct ShownBlock {
    BlockTag tag;
    QString text;
};

struct ComposedFile {
    QByteArray content;   // every line followed by CR LF
    LineList lines;       // the lines written, held for the next save
    QList<BlockTag> tags; // for each block, the written line and part it shows
};

// The tags of the blocks that show the lines, in order.
QList<BlockTag> lineTags(const LineList& lines);
// The file the lines make unchanged, and the tags of the blocks that show them.
ComposedFile unchangedFile(const LineList& lines);

// The file to write for the editor's blocks: each run of blocks tagged with
// every part of one held line, in order, is that line (its bytes, where the
// blocks' text is what it was), and any other block is a line of its own. A
// text of one empty block is an empty file.
ComposedFile composeFile(const LineList& held, const QList<ShownBlock>& blocks);
