#pragma once

#include "app/program_windows.h"
#include "tests/support/scripted_dialogs.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class QPlainTextEdit;

// Records like the scripted box, and also opens a real modal dialog that closes
// itself at once, so focus leaves the window and comes back as it does for a
// real message box: to the window that was active when it opened, which during
// an activation may be another of the program's windows, as a window manager
// may choose.
class ModalMessageBox : public ScriptedMessageBox {
public:
    int show(const QString& prompt, int flags, const QString& title) override;
};

// The program's three windows, started in a fresh base directory that holds
// a help text of three lines, with the main window shown and active.
class ProgramFixture {
public:
    explicit ProgramFixture(MessageBox& messages);
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    QString path(const QString& name) const;
    QString helpPath() const { return path("DirectoryListHelp.txt"); }

    // Each returns whether the window became active.
    [[nodiscard]] bool openHelp();
    [[nodiscard]] bool openEditor();
    [[nodiscard]] bool backToMainWindow();

    QStringList helpLines();
    QPlainTextEdit* textDisplay();
    // The editor's window title.
    QString caption();

    QTemporaryDir base;
    // Where the program finds its installed help text and project
    // description: empty unless a test puts them there.
    QTemporaryDir installed;
    // The user's data folder stands in a fresh folder and is not there until
    // the editor makes it; the program looks in it before the installed one.
    QTemporaryDir userData;
    QString userFolder() const;
    ScriptedSaveDialog dialog;
    FixedClock clock;
    std::optional<ProgramWindows> windows;

private:
    QString originalDirectory;
};

// A test of the three windows: each test function starts with a fresh
// program from the fixture, whose messages are recorded and answered.
class ProgramWindowsTest : public QObject {
    Q_OBJECT

protected slots:
    void init();
    void cleanup() { program.reset(); }

protected:
    std::optional<ScriptedMessageBox> messages;
    std::optional<ProgramFixture> program;
    QString helpPath;
};
