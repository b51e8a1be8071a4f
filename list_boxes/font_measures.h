#pragma once

#include <QFont>
#include <QList>
#include <QStringList>

// Measures text on one thread that lives as long as the program. A font, and
// each fallback font its text needs, is loaded on a thread when that thread
// first uses it, and a worker made for one click would load them again on
// every click: opening font files was most of the cost of measuring names
// beyond ASCII. Here each is loaded once per program, and the advance of a
// character, once measured in a font, is kept for the program's life.
//
// Callable from any thread. The window's thread, which lives as long and keeps
// its fonts, measures itself; a worker waits for the measuring thread's
// answer, or measures itself where no such thread can be made or the thread
// belongs to the process this one was forked from. A fork waits until no
// thread is measuring, so a forked child never waits for a lock or a thread
// it does not have.
namespace fontMeasures {

// The advances of characters in font, in whole 1/64 pixels, rounded up: one
// for each character, in their order.
QList<qint32> advancesOf(const QFont& font, const QList<char32_t>& characters);

// The widths of texts laid out in font, in whole 1/64 pixels, rounded up.
QList<qint64> laidOutWidths(const QFont& font, const QStringList& texts);

} // namespace fontMeasures
