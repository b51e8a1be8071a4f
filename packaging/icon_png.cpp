// Writes the icon the windows carry as a 32 x 32 PNG file, so the icon installed
// for the desktop menu is the very picture the program draws.
#include "platform/app_icon.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    // Drawing needs no display: the build may run where there is none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    constexpr int size = 32;
    const QPixmap picture = appIcon().pixmap(size, size);
    if (picture.size() != QSize(size, size) ||
        !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write the icon to %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
