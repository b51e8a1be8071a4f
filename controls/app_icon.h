#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

// The icon all windows of the program carry: a folder with a list beside it.
// It holds a picture for each size a desktop asks for (the window list, the
// task bar, a dock, the application switcher), so none is scaled from another.
QIcon appIcon();

// The sizes appIcon() holds, in pixels: the hicolor theme's usual ones.
const QList<int>& appIconSizes();

// The icon drawn at size x size pixels. The shapes are laid out on a 32 x 32
// grid, on pixel centres, as packaging/io.github.zembrik.Transfer.svg draws
// them, so that at 32 the two give the same pixels.
QPixmap appIconPicture(int size);
