#pragma once

#include "help/edited_text.h"

#include <QList>
#include <QString>

class LineList;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// The help text in the editor's document, and back. A CR inside a line is
// part of that line, as in the viewer's list: it is shown as the symbol the
// lists show for it, in a character format that marks it as the CR byte. Only
// a marked symbol is written back as a CR; the same symbol typed, or read from
// the file as a character of its own, stays that character. Typing next to a
// marked symbol does not carry the mark on.

// Whether a format is the one of a CR's symbol.
bool marksCarriageReturn(const QTextCharFormat& format);

// Inserts text at the cursor as the file would hold it: LF starts a new block
// and each CR shows as its marked symbol.
void insertFileText(QTextCursor& cursor, QStringView text);

// Replaces the document's text by the lines, each block tagged with the line
// and part it shows; this is not a step that Undo takes back.
void fillDocument(QTextDocument& document, const LineList& lines);

// Every block of the document: its tag and its text as the file holds it.
QList<ShownBlock> shownBlocks(const QTextDocument& document);
// Tags the blocks anew, one tag for each block in order.
void tagBlocks(QTextDocument& document, const QList<BlockTag>& tags);

// The text from position from to position to as the file holds it: a marked
// symbol as CR, and LF between blocks.
QString fileText(const QTextDocument& document, int from, int to);
QString fileText(const QTextDocument& document);
