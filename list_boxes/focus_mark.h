#pragma once

class QPainter;
class QPalette;
class QRect;

// The keyboard focus in a list or tree, drawn so that it shows in light and
// dark colour schemes alike: a line in the text colour just inside place. The
// styles' own mark (Fusion's faint line inside the selection) is easily missed.
void drawFocusMark(QPainter& painter, const QRect& place, const QPalette& colours);
