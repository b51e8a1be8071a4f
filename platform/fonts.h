#pragma once

#include <QFont>

// The windows are laid out for a small sans-serif face of 8.25 points: the
// desktop's own UI face at that size.
QFont designFont();

// The desktop's fixed-pitch face at 9.75 points, for text laid out in columns.
QFont fixedPitchFont();
