#include "controls/message_box.h"
#include "tests/support/windows.h"
#include "window_runtime/activation_tracker.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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
        firstOnScreenWhenActivated = false;
        tracker->track(&*first, [this] {
            ++firstCount;
            firstOnScreenWhenActivated =
                first->windowHandle() && first->windowHandle()->isVisible();
        });
        tracker->track(&*second, [this] { ++secondCount; });
    }

    void cleanup()
    {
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

    // A message shown by the activation then stands over its window, not over nothing.
    void firstShowing_activatesOnceTheWindowIsOnTheScreen()
    {
        QVERIFY(showAndActivate(&*first));
        QCOMPARE(firstCount, 1);
        QVERIFY(firstOnScreenWhenActivated);
    }

    void returnFromAnotherTrackedWindow_activatesAgain()
    {
        QVERIFY(showAndActivate(&*first));
        QVERIFY(showAndActivate(&*second));
        QCOMPARE(secondCount, 1);
        QVERIFY(showAndActivate(&*first));
        QCOMPARE(firstCount, 2);
        QCOMPARE(secondCount, 1);
    }

    void showModeless_bringsBackAMinimizedWindow()
    {
        QVERIFY(showAndActivate(&*first));
        second->showMinimized();
        QVERIFY(second->isMinimized());
        showModeless(&*second);
        QVERIFY(!second->isMinimized());
        QVERIFY(second->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &*second);
    }

    void returnFromAnUntrackedDialog_isNoActivation()
    {
        QVERIFY(showAndActivate(&*first));
        QDialog dialog;
        QVERIFY(showAndActivate(&dialog));
        dialog.close();
        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*first));
        QCOMPARE(firstCount, 1);
    }

    // A window manager may give the focus to another of the program's windows
    // when a message box closes; the user is still working in the window the
    // box was shown over, so the focus goes back there and nothing reloads.
    void dialogClosingFocusesAnotherTrackedWindow_returnsToTheActiveOne()
    {
        QVERIFY(showAndActivate(&*first));
        QVERIFY(showAndActivate(&*second));
        QDialog dialog;
        QVERIFY(showAndActivate(&dialog));
        dialog.close();
        QList<QWindow*> focused;
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, &dialog,
                [&focused](QWindow* window) { focused.append(window); });
        first->activateWindow();
        QTRY_VERIFY(focused.contains(first->windowHandle()));
        QTRY_COMPARE(QGuiApplication::focusWindow(), second->windowHandle());
        QCOMPARE(firstCount, 1);
        QCOMPARE(secondCount, 1);
        QCOMPARE(tracker->activeWindow(), &*second);
    }

    // Where no window manager gives the focus back, the message box does.
    void messageBoxClosing_givesTheFocusBackToItsWindow_andIsNoActivation()
    {
        QVERIFY(showAndActivate(&*first));
        QtMessageBox messages;
        messages.setParentWindow([this] { return tracker->activeWindow(); });
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [] { QApplication::activeModalWidget()->close(); });
        closer.start(0);
        messages.show("Message");
        QTRY_COMPARE(QGuiApplication::focusWindow(), first->windowHandle());
        QCOMPARE(firstCount, 1);
    }

private:
    std::optional<ActivationTracker> tracker;
    std::optional<QWidget> first;
    std::optional<QWidget> second;
    int firstCount = 0;
    int secondCount = 0;
    bool firstOnScreenWhenActivated = false;
};

QTEST_MAIN(ActivationTrackerTest)
#include "tst_activation_tracker.moc"
