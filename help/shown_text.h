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
// the file as a character of its own, stays that character. A mark that ends
// a block (edited_text.h) is held in the format of the break it became.
// Typing next to a marked symbol or break does not carry the mark on.

// Whether a format marks a CR's symbol or a break's mark.
bool carriesMark(const QTextCharFormat& format);

// Inserts text at the cursor as the file would hold it: LF starts a new block,
// each CR shows as its marked symbol, and each mark that ends a block becomes
// a break that carries it.
void insertFileText(QTextCursor& cursor, QStringView text);

// Replaces the document's text by the lines; this is not a step that Undo
// takes back.
void fillDocument(QTextDocument& document, const LineList& lines);

// Every block of the document: the mark before it and its text as the file
// holds it.
QList<ShownBlock> shownBlocks(const QTextDocument& document);

// The text from position from to position to as the file holds it: a marked
// symbol as CR, a break as its mark, or as LF where it has none.
QString fileText(const QTextDocument& document, int from, int to);
QString fileText(const QTextDocument& document);
