#pragma once

// The windows are designed for a UI font of 8.25 points. A desktop whose
// general font is larger makes the whole design larger by the same ratio, so
// that its text is not cut off: the fonts take the desktop's size, and every
// position and size in twips grows with them.
constexpr double designPointSize = 8.25;

// Desktop fonts up to this size keep the design exactly as it is: a Debian
// desktop (and qt6ct) starts at 9 points, and the design fits that.
constexpr double largestUnscaledPointSize = 9.0;

// How much larger than designed the windows are for a desktop general font of
// desktopPointSize: 1 up to 9 points, above that desktop / 8.25.
double designScale(double desktopPointSize);

// The desktop's general font size in points. Read from the platform's general
// font on first use (once the application exists), unless given before.
double desktopPointSize();

// Sets the desktop's font size that the windows follow; for tests, before the
// windows are made.
void setDesktopPointSize(double pointSize);

// designScale(desktopPointSize()).
double currentDesignScale();
