#pragma once

class QMainWindow;

// F10 moves the keyboard into the window's menu bar, where the arrow keys and
// Enter choose a command and Esc goes back to where the focus was.
void enterMenuBarWithF10(QMainWindow* window);
