#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class MessageBox;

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

// The program's own save dialog (FolderSaveDialog), which reads every folder
// off the window's thread. Its default directory is the directory of the last
// file saved in this run, and before any save the working directory. It
// opens only in a directory that answers (checkDialogFolders): one on a mount
// that does not answer within half a second gives way to the next, then to
// the home folder and the root, and messages says which did not answer. Its
// side panel holds only folders that answered. It keeps nothing after the
// program ends.
class QtSaveDialog : public SaveDialog {
public:
    // home: the user's home folder, which the side panel shows where it answers.
    QtSaveDialog(QString title, MessageBox& messages, QString home = defaultHome());
    // HOME as the environment gives it; nothing is looked at.
    static QString defaultHome();
    std::optional<QString> showSave(const SaveDialogSetup& setup) override;
    void rememberSavedFile(const QString& path) override;

private:
    QStringList defaultDirectories() const;

    QString title;
    MessageBox& messages;
    QString home;
    QString lastSavedDirectory;
    QString workingFolder; // the working directory, once found
};
