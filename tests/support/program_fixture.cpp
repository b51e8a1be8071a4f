/*
 * Builds the program's three windows for widget tests in a fresh base directory with a fixed
 * clock, and opens the help viewer and the editor through the same action and label a user would
 * click. ProgramWindowsTest makes one such fixture for each test function.
 */
#include "tests/support/program_fixture.h"

#include "controls/clickable_label.h"
#include "help/directory_list_help.h"
#include "help/zembrik_help_edit.h"
#include "list_boxes/list_box.h"
#include "main_window/directory_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/windows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

int ModalMessageBox::show(const QString& prompt, int flags, const QString& title)
{
    QWidget* parent = QApplication::activeWindow();
    QDialog dialog(parent);
    // Both timers fire only once exec() runs its loop: the first activates the dialog, so the
    // focus really leaves the parent, and the second closes it on a later turn.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.activateWindow();
        QTimer::singleShot(0, &dialog, &QDialog::accept);
    });
    dialog.exec();
    // The parent may have been hidden meanwhile; a hidden window is not activated.
    if (parent && parent->isVisible())
        parent->activateWindow(); // as QtMessageBox gives the focus back
    return ScriptedMessageBox::show(prompt, flags, title);
}

ProgramFixture::ProgramFixture(MessageBox& messages)
    : originalDirectory(QDir::currentPath())
{
    // Written before any window exists, with CRLF line ends, so the program starts with a
    // three-line help text in that form.
    writeFile(helpPath(), "one\r\ntwo\r\nthree\r\n");
    QDir::setCurrent(base.path());
    clock.time = QDateTime(QDate(2026, 12, 13), QTime(15, 7));
    windows.emplace(messages, dialog, clock, QStringList{userFolder(), installed.path()},
                    userFolder());
    if (!showAndActivate(&windows->mainWindow()))
        qWarning("the main window did not become active");
}

ProgramFixture::~ProgramFixture()
{
    // The windows go first, while the base directory is still current; restoring the directory
    // before the temporary folders are removed keeps the process out of a deleted folder.
    windows.reset();
    QDir::setCurrent(originalDirectory);
}

QString ProgramFixture::userFolder() const
{
    return QDir(userData.path()).filePath("share/zembrik-transfer");
}

QString ProgramFixture::path(const QString& name) const
{
    return QDir(base.path()).filePath(name);
}

bool ProgramFixture::openHelp()
{
    windows->mainWindow().findChild<QAction*>("mnuHelp")->trigger();
    return QTest::qWaitForWindowActive(&windows->helpViewer());
}

bool ProgramFixture::openEditor()
{
    if (!openHelp())
        return false;
    QTest::mouseClick(windows->helpViewer().findChild<ClickableLabel*>("EditHelp"), Qt::LeftButton);
    return QTest::qWaitForWindowActive(&windows->helpEditor());
}

bool ProgramFixture::backToMainWindow()
{
    return showAndActivate(&windows->mainWindow());
}

QStringList ProgramFixture::helpLines()
{
    return windows->helpViewer().findChild<ListBox*>("lstHelp")->entries().toStrings();
}

QPlainTextEdit* ProgramFixture::textDisplay()
{
    return windows->helpEditor().findChild<QPlainTextEdit*>("TextDisplay");
}

QString ProgramFixture::caption()
{
    return windows->helpEditor().windowTitle();
}

void ProgramWindowsTest::init()
{
    // The messages are made first because the fixture keeps a reference to them.
    messages.emplace();
    program.emplace(*messages);
    QVERIFY(program->base.isValid());
    helpPath = program->helpPath();
}
