#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The editor shows a file's lines as blocks of text, and the text widget may
// show one line as several blocks (a carriage return or paragraph separator
// inside a line starts a new block) or change characters when text is taken
// out of it. So the editor keeps each line's bytes as read, with the blocks it
// is shown as, and writes a line the user did not touch back as it was read.
struct HeldLine {
    QByteArray bytes;   // as on disk, without the line end
    QStringList blocks; // the editor blocks that show it
};
using HeldLines = QList<HeldLine>;

struct ComposedFile {
    QByteArray content; // every line followed by CR LF
    HeldLines lines;    // the lines written, for the next save
};

// The file to write for the editor's current blocks: where a run of blocks is
// still the run that showed a held line, that line's bytes; any other block is
// a line of its own, encoded from its text.
ComposedFile composeFile(const HeldLines& held, const QStringList& currentBlocks);
