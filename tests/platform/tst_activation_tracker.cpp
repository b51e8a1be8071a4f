/*
 * Checks ActivationTracker, which calls a window's callback when that tracked window becomes
 * active. Each of the two windows gets a callback that counts its activations. Showing a window
 * counts once, coming back from the other tracked window counts again, and coming back from a
 * dialog that is not tracked does not count.
 */
#include "platform/activation_tracker.h"
#include "tests/support/windows.h"

#include <QDialog>
#include <QTest>
#include <QWidget>

// Two tracked windows and a dialog that is not tracked, as the program has its
// windows and its message boxes.
class ActivationTrackerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        tracker.emplace();
        first.emplace();
        second.emplace();
        firstCount = secondCount = 0;
        tracker->track(&*first, [this] { ++firstCount; });
        tracker->track(&*second, [this] { ++secondCount; });
    }

    void cleanup()
    {
        // The windows are reset before the tracker, so the tracker outlives every window it
        // watches.
        first.reset();
        second.reset();
        tracker.reset();
    }

    void firstShowing_activatesOnce()
    {
        QVERIFY(showAndActivate(&*first));
        QCOMPARE(firstCount, 1);
        QCOMPARE(secondCount, 0);
    }

    void returnFromAnotherTrackedWindow_activatesAgain()
    {
        QVERIFY(showAndActivate(&*first));
        QVERIFY(showAndActivate(&*second));
        QCOMPARE(secondCount, 1);
        // Coming back from a tracked window counts, so firstCount rises to 2.
        QVERIFY(showAndActivate(&*first));
        QCOMPARE(firstCount, 2);
        QCOMPARE(secondCount, 1);
    }

    void returnFromAnUntrackedDialog_isNoActivation()
    {
        QVERIFY(showAndActivate(&*first));
        QDialog dialog;
        QVERIFY(showAndActivate(&dialog));
        dialog.close();
        // The return from the dialog leaves firstCount at 1.
        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*first));
        QCOMPARE(firstCount, 1);
    }

private:
    std::optional<ActivationTracker> tracker;
    std::optional<QWidget> first;
    std::optional<QWidget> second;
    int firstCount = 0;
    int secondCount = 0;
};

QTEST_MAIN(ActivationTrackerTest)
#include "tst_activation_tracker.moc"
