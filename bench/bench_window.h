#pragma once

#include "bench/step_probe.h"
#include "controls/message_box.h"
#include "controls/save_dialog.h"
#include "main_window/directory_transfer.h"

#include <QString>

#include <optional>

// Answers every message with its default and every save dialog with one path.
class QuietDialogs : public MessageBox, public SaveDialog {
public:
    int show(const QString&, int flags, const QString&) override;
    std::optional<QString> showSave(const SaveDialogSetup&) override { return savePath; }
    QString savePath;
};

// What the two lists hold once a click is done: how many files File1 shows,
// and how many lines the All Files List holds.
struct ShownCounts {
    qsizetype files = 0;
    qsizetype lines = 0;
};

// One click: how long until the lists stood still and were painted, and how
// the window kept alive meanwhile: the longest step its thread took without
// handling events (see StepProbe), until the click's last step was done.
struct ClickOutcome {
    double seconds = 0;
    StepFigure longestStep;
    long windowThreadPagesReadFromDisk = 0;
    bool busyCursorShown = false;
};

// Whether a click starts with the file system's caches as they are or empty.
enum class Cache { Warm, Cold };

// The real main window, shown with painting, driven as a user does.
class BenchWindow {
public:
    BenchWindow();

    // A Space on the folder in the directory tree, until File1 and the All
    // Files List show what they should (expected) and the window is painted.
    // A cold click empties the caches after the tree has moved to the folder,
    // just before the key is pressed.
    ClickOutcome click(const QString& folder, const QString& extension, const ShownCounts& expected,
                       Cache cache = Cache::Warm);
    // The steps run when the window becomes active again, until painted.
    double activation();
    double save(const QString& path);
    // Enter held on the folder in the directory tree, presses times queued at
    // once as key repeat queues them: how many directory listings it read.
    int holdEnter(const QString& folder, int presses);
    // Clear All Files List: the longest step the window's thread took for it.
    StepFigure clear();
    qsizetype listCount() const;

private:
    void select(const QString& folder, const QString& extension);
    void waitUntilShown(const ShownCounts& expected);
    bool shows(const ShownCounts& expected) const;

    template <typename Control> Control* control(const char* name) const;

    QuietDialogs dialogs;
    DirectoryTransfer window;
};
