#pragma once

#include <QString>

#include <optional>

// What the save dialog is set up with before it is shown.
struct SaveDialogSetup {
    bool cancelError = false; // Cancel is a failure the caller handles
    QString fileName;         // the name offered
    QString filter;           // "description|pattern" pairs joined by "|"
    QString initDir;          // "" means the dialog's default directory
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // The full path chosen, or nothing when the user cancelled.
    virtual std::optional<QString> showSave(const SaveDialogSetup& setup) = 0;
};

// The filter in the dialog's own form: "description (pattern)" entries, ";;" between.
QString dialogNameFilters(const QString& filter);

class QtSaveDialog : public SaveDialog {
public:
    explicit QtSaveDialog(QString title)
        : title(std::move(title))
    {}
    std::optional<QString> showSave(const SaveDialogSetup& setup) override;

private:
    QString title;
};
