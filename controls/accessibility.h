#pragma once

// What assistive technology (a screen reader) is told of the program's
// windows: the help windows are windows, the "Edit Help" label is a button
// that can be pressed, and controls that are hidden (the ones that only hold a
// value for the program) are not there at all. A message box's text is read
// as its prompt shows, without what lets the box wrap it; a dialog's controls
// come in the order they stand on the screen. An Announcement is a
// notification. Called once at start-up.
void installAccessibility();

// Makes the program reachable by a screen reader that starts after it. Called
// before the application object is made.
void reachScreenReadersStartedLater();
