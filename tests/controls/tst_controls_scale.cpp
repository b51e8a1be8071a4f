/*
 * Checks the design scale. designScale keeps desktop fonts up to 9 points at 1.0 and gives desktop
 * / 8.25 above that. twipsToPixels turns design twips into pixels at a given scale.
 * setDesktopPointSize then sets the design font, the fixed-pitch font and twipsRect's places. The
 * last test checks that ScaledIndicatorStyle multiplies the check-box indicator size by the scale
 * while keeping the application style as its base.
 */
#include "controls/controls.h"
#include "controls/design_scale.h"
#include "controls/fonts.h"
#include "controls/scaled_indicator_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

// How the design follows the desktop's general font: unchanged up to the
// 9 points a desktop starts with, larger by desktop / 8.25 above that, fonts
// and places alike.
class ControlsScaleTest : public QObject {
    Q_OBJECT

private slots:
    void designScale_followsOnlyLargerDesktopFonts_data()
    {
        QTest::addColumn<double>("desktop");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("pixelsFor720Twips");
        QTest::newRow("8 pt") << 8.0 << 1.0 << 48;
        QTest::newRow("9 pt, the desktop's default") << 9.0 << 1.0 << 48;
        // 720 twips are 48 pixels at scale 1, so 9.5 pt gives 48 × 9.5 / 8.25 = 55.27, rounded to
        // 55; 12 pt gives 69.8, rounded to 70; 18 pt gives 104.7, rounded to 105.
        QTest::newRow("9.5 pt") << 9.5 << 9.5 / 8.25 << 55;
        QTest::newRow("12 pt") << 12.0 << 12 / 8.25 << 70;
        QTest::newRow("18 pt") << 18.0 << 18 / 8.25 << 105;
    }

    void designScale_followsOnlyLargerDesktopFonts()
    {
        QFETCH(double, desktop);
        QFETCH(double, scale);
        QFETCH(int, pixelsFor720Twips);
        QCOMPARE(designScale(desktop), scale);
        QCOMPARE(twipsToPixels(720, designScale(desktop)), pixelsFor720Twips);
    }

    void twips_atTheDesignSize_roundToTheNearestPixel_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("0") << 0 << 0;
        // At scale 1 a pixel is 15 twips: 7 / 15 = 0.47 rounds to 0, 8 / 15 = 0.53 rounds to 1,
        // 255 / 15 = 17 exactly, and 11085 / 15 = 739.
        QTest::newRow("7 rounds down") << 7 << 0;
        QTest::newRow("8 rounds up") << 8 << 1;
        QTest::newRow("255") << 255 << 17;
        QTest::newRow("11085") << 11085 << 739;
    }

    void twips_atTheDesignSize_roundToTheNearestPixel()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(twipsToPixels(twips, 1.0), pixels);
    }

    void fontsAndPlaces_takeTheDesktopsSize_whereItIsLarger_data()
    {
        QTest::addColumn<double>("desktop");
        QTest::addColumn<double>("designSize");
        QTest::addColumn<double>("fixedSize");
        QTest::addColumn<QRect>("place"); // of twips 120, 480, 1335, 255
        // At 9 pt the design font stays at 8.25 pt and the fixed-pitch font at 9.75 pt, and the
        // twips 120, 480, 1335 and 255 divided by 15 round to 8, 32, 89 and 17.
        QTest::newRow("9 pt") << 9.0 << 8.25 << 9.75 << QRect(8, 32, 89, 17);
        // At 12 pt the scale is 12 / 8.25 ≈ 1.4545, so 480 twips are 32 × 1.4545 = 46.5, giving 47
        // pixels, and 1335 twips are 89 × 1.4545 = 129.45, giving 129 pixels.
        QTest::newRow("12 pt") << 12.0 << 12.0 << 9.75 * 12 / 8.25 << QRect(12, 47, 129, 25);
        QTest::newRow("18 pt") << 18.0 << 18.0 << 9.75 * 18 / 8.25 << QRect(17, 70, 194, 37);
    }

    void fontsAndPlaces_takeTheDesktopsSize_whereItIsLarger()
    {
        QFETCH(double, desktop);
        QFETCH(double, designSize);
        QFETCH(double, fixedSize);
        QFETCH(QRect, place);
        setDesktopPointSize(desktop);
        QCOMPARE(designFont().pointSizeF(), designSize);
        QCOMPARE(fixedPitchFont().pointSizeF(), fixedSize);
        QCOMPARE(twipsRect(120, 480, 1335, 255), place);
    }

    // A check box's mark grows with its caption: a style draws it at a size
    // of its own in pixels.
    void checkBoxIndicator_growsByTheScale()
    {
        QCheckBox box("Do Not Add More Files");
        // designed is the base style's indicator height, read before the scaled style is set on
        // the box.
        const int designed = box.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &box);
        const int designedHint = box.sizeHint().height();
        // 18 pt gives a scale of about 2.18, so an indicator of 13 pixels, for example, would
        // become qRound(28.36) = 28.
        ScaledIndicatorStyle larger(18 / 8.25);
        box.setStyle(&larger);
        QCOMPARE(box.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &box),
                 qRound(designed * 18 / 8.25));
        QCOMPARE(box.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box),
                 qRound(designed * 18 / 8.25));
        QVERIFY(box.sizeHint().height() > designedHint);
        // The scaled style wraps the application's own style, so only the metrics it overrides
        // change.
        QCOMPARE(larger.baseStyle()->name(), QApplication::style()->name());
    }
};

QTEST_MAIN(ControlsScaleTest)
#include "tst_controls_scale.moc"
