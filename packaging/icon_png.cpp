// Writes the icon the windows carry as PNG files, one for each of its sizes,
// so the icons installed for the desktop are the very pictures the program
// draws. Each goes where the hicolor theme wants it:
// OUTPUT_DIR/16x16/apps/APP_ID.png and so on.
#include "controls/app_icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR APP_ID\n", argv[0]);
        return 2;
    }
    // Drawing needs no display: the build may run where there is none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString outputDir = QString::fromLocal8Bit(argv[1]);
    const QString appId = QString::fromLocal8Bit(argv[2]);
    for (const int size : appIconSizes()) {
        const QString folder = QString("%1/%2x%2/apps").arg(outputDir).arg(size);
        const QString file = folder + '/' + appId + ".png";
        const QPixmap picture = appIconPicture(size);
        if (!QDir().mkpath(folder) || picture.size() != QSize(size, size) ||
            !picture.save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write the icon to %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
