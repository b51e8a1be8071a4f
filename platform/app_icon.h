#pragma once

#include <QIcon>

// The icon all windows of the program carry: a folder with a list beside it.
QIcon appIcon();
