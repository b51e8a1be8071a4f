#include "controls/controls.h"
#include "controls/design_scale.h"
#include "directory_tree/directory_tree.h"
#include "directory_tree/directory_tree_model.h"
#include "main_window/directory_transfer.h"
#include "tests/main_window/transfer_window_test.h"
#include "tests/support/windows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

// The main window's caption, its controls and where they stand, its menu
// and how the keyboard moves through it.
class MainWindowControlsTest : public TransferWindowTest {
    Q_OBJECT

private slots:
    void window_hasItsCaptionAndFixedClientArea()
    {
        QCOMPARE(window->windowTitle(), QString("Zembrik Transfer"));
        QCOMPARE(window->centralWidget()->size(), twipsSize(11085, 5265));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->size(), window->minimumSize());
    }

    void keyboard_f1OpensHelp_andCtrlSSavesTheList()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QSignalSpy help(&*window, &DirectoryTransfer::helpRequested);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(help.size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialog->setups.size(), 1);
        QCOMPARE(menuCommand("mnuHelp")->text(), QString("Help"));
    }

    void controls_standWhereTheWindowPlacesThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        // The lists' captions end where the lists begin (720 twips).
        QTest::newRow("Label2") << "Label2" << twipsRect(120, 480, 1335, 240) << "Directory Path";
        QTest::newRow("Label1") << "Label1" << twipsRect(7320, 480, 1095, 240) << "All Files List";
        QTest::newRow("Dir1") << "Dir1" << twipsRect(120, 720, 3500, 4365) << "";
        QTest::newRow("File1") << "File1" << twipsRect(3720, 720, 3500, 4380) << "";
        QTest::newRow("lstAllFiles") << "lstAllFiles" << twipsRect(7320, 720, 3500, 4350) << "";
        // Captions that need more room than laid out may grow to the right.
        QTest::newRow("Label5") << "Label5" << twipsRect(120, 120, 4215, 195)
                                << "File Extension To Transfer to All Files List or blank for all ";
        QTest::newRow("Label3") << "Label3" << twipsRect(3720, 480, 1815, 240)
                                << "Selected Directory Files";
        QTest::newRow("txtExt") << "txtExt" << twipsRect(4320, 120, 735, 285) << "";
        QTest::newRow("ChkAddFiles")
            << "ChkAddFiles" << twipsRect(5400, 120, 1935, 195) << "Do Not Add More Files";
        QTest::newRow("chkNoDirectories") << "chkNoDirectories" << twipsRect(7680, 120, 2175, 195)
                                          << "Do Not Include Directories";
    }

    void controls_standWhereTheWindowPlacesThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control);
        const QRect actual = control->geometry();
        QCOMPARE(actual.top(), place.top());
        QCOMPARE(actual.height(), place.height());
        QVERIFY(actual.left() >= place.left());
        QVERIFY(actual.width() >= place.width());
        QVERIFY2(actual.right() < window->centralWidget()->width(), "inside the client area");
        if (caption.isEmpty())
            return;
        const QString shown = control->property("text").toString();
        QCOMPARE(shown, caption);
        QVERIFY2(control->sizeHint().width() <= actual.width(), "caption is not cut off");
    }

    // Each list's caption ends where the list begins, so that it never lies
    // over the list's top border, and shows its whole text, at the design size
    // and at larger desktop fonts; run again under each QT_SCALE_FACTOR (see
    // tests/CMakeLists.txt).
    void captions_fitAndEndWhereTheirListsBegin_data()
    {
        QTest::addColumn<double>("desktop");
        QTest::newRow("9 pt") << 9.0;
        QTest::newRow("12 pt") << 12.0;
        QTest::newRow("18 pt") << 18.0;
    }

    void captions_fitAndEndWhereTheirListsBegin()
    {
        QFETCH(double, desktop);
        const double before = desktopPointSize();
        setDesktopPointSize(desktop);
        DirectoryTransfer scaled(*messages, *dialog);
        setDesktopPointSize(before);
        scaled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaled));
        QCOMPARE(scaled.devicePixelRatioF(),
                 qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
        for (auto [captionName, listName] :
             {std::pair{"Label2", "Dir1"}, {"Label3", "File1"}, {"Label1", "lstAllFiles"}}) {
            const QWidget* caption = scaled.findChild<QWidget*>(captionName);
            const QRect list = scaled.findChild<QWidget*>(listName)->geometry();
            QCOMPARE(caption->geometry().bottom() + 1, list.top());
        }
        // No caption is cut, and every control stays inside the window.
        const QRect client = scaled.centralWidget()->rect();
        for (const QWidget* control : scaled.centralWidget()->findChildren<QWidget*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (control->isHidden())
                continue;
            const QByteArray name = control->objectName().toUtf8();
            QVERIFY2(client.contains(control->geometry()), name.constData());
            // Labels and check boxes show their text whole: wide enough, a line high.
            if (qobject_cast<const QLabel*>(control) || qobject_cast<const QCheckBox*>(control)) {
                QVERIFY2(control->sizeHint().width() <= control->width(), name.constData());
                QVERIFY2(control->fontMetrics().height() <= control->height(), name.constData());
            }
        }
    }

    void checkBoxes_startUncheckedWithCaptionOnTheLeft()
    {
        for (const char* name : {"ChkAddFiles", "chkNoDirectories"}) {
            auto* box = window->findChild<QCheckBox*>(name);
            QCOMPARE(box->checkState(), Qt::Unchecked);
            QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
        }
        QCOMPARE(control<QLineEdit>("txtExt")->text(), QString());
    }

    void menuBar_holdsTheFourCommandsInOrder()
    {
        QStringList captions;
        for (QAction* action : window->menuBar()->actions()) {
            QVERIFY(!action->menu());
            captions.append(action->text());
        }
        QCOMPARE(captions,
                 (QStringList{"Save All Files List", "Clear All Files List", "Help", "About"}));
    }

    // The focus starts in the file list, and the tree's marks are right
    // without it: a folder found to have no subfolders loses its mark at once.
    void treeMarks_areRightAtStart_withoutTheFocus()
    {
        auto* tree = control<DirectoryTree>("Dir1");
        QVERIFY(!tree->hasFocus());
        tree->viewport()->repaint();
        const QModelIndex empty = treeModel().nearestIndexForPath(start + "/empty");
        const QModelIndex withSub = treeModel().nearestIndexForPath(docs);
        QTRY_VERIFY(!treeModel().hasChildren(empty));
        QVERIFY(treeModel().hasChildren(withSub));
        QVERIFY(!drawsExpandMark(*tree, empty));
        QVERIFY(drawsExpandMark(*tree, withSub));
        QVERIFY(!tree->hasFocus());
    }

    // Every Tab stop shows the focus, in light and dark colours: the empty
    // lists by a frame in the text colour, the tree by one around its current
    // row.
    void keyboard_focusShowsAtEveryList_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void keyboard_focusShowsAtEveryList()
    {
        QFETCH(bool, dark);
        const QPalette light = QApplication::palette();
        if (dark)
            QApplication::setPalette(darkColours());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        for (const char* name : {"File1", "Dir1", "lstAllFiles"}) {
            auto* view = control<QAbstractItemView>(name);
            view->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(view->hasFocus());
            const QRect marked = view->model()->rowCount(view->rootIndex()) == 0
                                     ? view->viewport()->rect().adjusted(1, 1, -1, -1)
                                     : view->visualRect(view->currentIndex());
            QVERIFY2(isFramedInTextColour(view, marked), name);
        }
        QApplication::setPalette(light);
    }

    void keyboard_startsInFileListAndTabsInOrder()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("File1"));
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            order.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"File1", "Dir1", "lstAllFiles", "ChkAddFiles", "txtExt",
                                     "chkNoDirectories"}));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("File1"));
    }

    // F10 shows which command is chosen, in the style's highlight, and Esc
    // leaves the menu bar as it was. Fusion (the style of these tests, and
    // Debian's) highlights a command only while its menu is open.
    void keyboard_f10ShowsTheChosenCommand_andEscLeavesTheMenuBar()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QCOMPARE(QApplication::style()->name(), QString("fusion"));
        QMenuBar* bar = window->menuBar();
        const QImage unchosen = bar->grab().toImage();
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(highlightedCommands(bar), (QList<int>{0}));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(highlightedCommands(bar), (QList<int>{1}));
        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(highlightedCommands(bar), QList<int>{});
        QCOMPARE(bar->grab().toImage(), unchosen);
    }

    void keyboard_f10EntersTheMenuBar_arrowsAndEnterChooseACommand()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*window));
        QWidget* before = QApplication::focusWidget();
        QSignalSpy cleared(menuCommand("mnuClearAllFilesList"), &QAction::triggered);
        QTest::keyClick(before, Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), window->menuBar());
        QTest::keyClick(window->menuBar(), Qt::Key_Right);
        QTest::keyClick(window->menuBar(), Qt::Key_Return);
        QCOMPARE(cleared.size(), 1);
        QTest::keyClick(before, Qt::Key_F10);
        QTest::keyClick(window->menuBar(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), before);
    }

private:
    static QPalette darkColours()
    {
        QPalette colours(QColor(0x30, 0x30, 0x30));
        colours.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        colours.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        colours.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        return colours;
    }

    // Whether the view draws a line of its text colour all along the edge of
    // place (in the viewport), as it shows on the screen.
    static bool isFramedInTextColour(QAbstractItemView* view, const QRect& place)
    {
        const QImage shown = view->viewport()->grab().toImage();
        const QRgb text = view->palette().color(QPalette::Text).rgb();
        const QRect edge = place.intersected(view->viewport()->rect());
        for (int x = edge.left(); x <= edge.right(); ++x) {
            if (shown.pixel(x, edge.top()) != text || shown.pixel(x, edge.bottom()) != text)
                return false;
        }
        return shown.pixel(edge.left(), edge.center().y()) == text;
    }

    // The commands of the menu bar whose place is mostly in the highlight
    // colour, as it shows on the screen.
    static QList<int> highlightedCommands(QMenuBar* bar)
    {
        const QImage shown = bar->grab().toImage();
        const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
        QList<int> highlighted;
        for (int i = 0; i < bar->actions().size(); ++i) {
            const QRect place = bar->actionGeometry(bar->actions()[i]);
            int filled = 0;
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = place.left(); x <= place.right(); ++x)
                    filled += shown.pixel(x, y) == highlight ? 1 : 0;
            }
            if (filled * 2 > place.width() * place.height())
                highlighted.append(i);
        }
        return highlighted;
    }
};

QTEST_MAIN(MainWindowControlsTest)
#include "tst_main_window_controls.moc"
