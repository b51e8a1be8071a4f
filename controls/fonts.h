#pragma once

#include "files/name_codec.h"

#include <QFont>
#include <QList>

// The windows are laid out for a small sans-serif face of 8.25 points: the
// desktop's own UI face at that size, or at the desktop's size where that is
// larger (see design_scale.h).
QFont designFont();

// A fixed-pitch face at 9.75 points, larger by the design's scale, for text laid out in columns:
// the desktop's fixed face where it really is fixed-pitch, or else a monospace family that is (some
// platform themes name no fixed face at all).
QFont fixedPitchFont();
QFont fixedPitchFont(const QFont& desktopFixedFont);

// Whether the font, or one that text in it falls back to, has a glyph for c.
bool drawsCharacter(const QFont& font, QChar c);

// Symbols for a line break in a name that every one of the fonts can draw:
// the symbols for LF and CR where they can, or else arrows down and left.
LineBreakSymbols drawableLineBreakSymbols(const QList<QFont>& fonts);
