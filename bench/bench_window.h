#pragma once

#include "main_window/directory_transfer.h"
#include "platform/message_box.h"
#include "platform/save_dialog.h"

#include <QString>

#include <optional>

// Answers every message with its default and every save dialog with one path.
class QuietDialogs : public MessageBox, public SaveDialog {
public:
    int show(const QString&, int flags, const QString&) override;
    std::optional<QString> showSave(const SaveDialogSetup&) override { return savePath; }
    QString savePath;
};

// How the window kept alive during one piece of work.
struct Liveliness {
    double longestUnresponsiveSeconds = 0;
    bool busyCursorShown = false;
};

// The real main window, shown offscreen with painting, driven as a user does.
class BenchWindow {
public:
    BenchWindow();

    // A Space on the folder in the directory tree, until the All Files List
    // is painted with its new lines.
    double click(const QString& folder, const QString& extension);
    // The same, watching how long the window could not repaint at a time.
    Liveliness clickWatched(const QString& folder, const QString& extension);
    // The steps run when the window becomes active again, until painted.
    double activation();
    double save(const QString& path);
    // Enter held on the folder in the directory tree, presses times queued at
    // once as key repeat queues them: how many directory listings it read.
    int holdEnter(const QString& folder, int presses);
    void clear();
    qsizetype listCount() const;

private:
    void select(const QString& folder, const QString& extension);
    double press();

    template <typename Control> Control* control(const char* name) const;

    QuietDialogs dialogs;
    DirectoryTransfer window;
};
