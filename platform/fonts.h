#pragma once

#include <QFont>

// The windows are laid out for a small sans-serif face of 8.25 points: the
// desktop's own UI face at that size.
QFont designFont();

// A fixed-pitch face at 9.75 points, for text laid out in columns: the
// desktop's fixed face where it really is fixed-pitch, or else a monospace
// family that is (some platform themes name no fixed face at all).
QFont fixedPitchFont();
QFont fixedPitchFont(const QFont& desktopFixedFont);
