#include "controls/app_icon.h"

#include <QImage>
#include <QTest>

// The icon the windows carry, and the installed PNGs are drawn from.
class AppIconTest : public QObject {
    Q_OBJECT

private slots:
    // A dock, a task bar and the window list each ask for their own size: the
    // icon holds a picture drawn for each, none scaled from another.
    void appIcon_holdsAPictureForEachSizeADesktopAsksFor()
    {
        const QIcon icon = appIcon();
        QList<QSize> expected;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            expected.append(QSize(size, size));
        QCOMPARE(icon.availableSizes(), expected);
        for (const QSize& size : expected)
            QCOMPARE(icon.pixmap(size).size(), size);
    }

    // The same picture at every size: the folder's fill and the sheet's white
    // stand where the 32 x 32 grid puts them, scaled.
    void appIconPicture_isTheSameDrawingAtEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : appIconSizes())
            QTest::addRow("%d px", size) << size;
    }

    void appIconPicture_isTheSameDrawingAtEverySize()
    {
        QFETCH(int, size);
        const QImage picture = appIconPicture(size).toImage();
        const auto at = [&](double x, double y) {
            return picture.pixelColor(int(x * size / 32), int(y * size / 32));
        };
        QCOMPARE(at(6, 14), QColor(240, 200, 64)); // inside the folder
        QCOMPARE(at(24, 28.5), QColor(Qt::white)); // inside the list sheet
        QCOMPARE(at(1, 1).alpha(), 0);             // outside both
        QCOMPARE(at(0.5, 31.5).alpha(), 0);
    }
};

QTEST_MAIN(AppIconTest)
#include "tst_app_icon.moc"
