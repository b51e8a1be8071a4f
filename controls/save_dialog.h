#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the save dialog is set up with before it is shown.
struct SaveDialogSetup {
    QString fileName; // the name offered
    QString filter;   // "description|pattern" pairs joined by "|"
    QString initDir;  // "" means the dialog's default directory
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // The full path chosen, or nothing when the user cancelled.
    virtual std::optional<QString> showSave(const SaveDialogSetup& setup) = 0;
    // Tells the dialog that a file was saved at path: its directory becomes the
    // dialog's default directory for the rest of this run.
    virtual void rememberSavedFile(const QString& path) { (void)path; }
};

// The filter in the dialog's own form: "description (pattern)" entries, ";;" between.
QString dialogNameFilters(const QString& filter);

// The first of the candidates whose listing answers within half a second;
// the last one when none does, and nothing when the user left the wait (Esc).
std::optional<QString> firstAnsweringDirectory(const QStringList& candidates);

// Qt's own file dialog, set up so that no file in the directory it shows can
// block it: it judges files by name and kind only, never by reading them.
// Its default directory is the directory of the last file saved in this run,
// and before any save the working directory. It opens only in a directory
// that answers: one on a mount that does not answer within half a second
// gives way to the home folder, then to the root. It keeps nothing after the
// program ends.
class QtSaveDialog : public SaveDialog {
public:
    explicit QtSaveDialog(QString title);
    std::optional<QString> showSave(const SaveDialogSetup& setup) override;
    void rememberSavedFile(const QString& path) override;

private:
    QStringList defaultDirectories() const;

    QString title;
    QString lastSavedDirectory;
};
