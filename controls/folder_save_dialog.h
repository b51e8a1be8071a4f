#pragma once

#include "controls/save_dialog.h"
#include "controls/save_dialog_paths.h"
#include "controls/save_dialog_reads.h"

#include <QDialog>

class Announcement;
class DialogWait;
class FolderEntriesModel;
class MessageBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QModelIndex;
class QPushButton;
class QToolButton;

// The save dialog: a folder's subfolders and files, a side panel, a File name
// box and a Save as type box. Every listing of a folder and every look at a
// chosen path runs as a job off the window's thread, so a folder on a mount
// that does not answer never freezes it: while it waits, the dialog stays
// live; after half a second it says which folder does not answer; Esc leaves
// the wait and keeps the folder shown, and a second Esc cancels. Files are
// judged by name and kind only. Names are kept byte for byte (files/name_codec.h).
class FolderSaveDialog : public QDialog {
    Q_OBJECT

public:
    FolderSaveDialog(const QString& title, MessageBox& messages, QWidget* parent = nullptr);

    // Sets the dialog up and starts to list folder. sidePanel: the folders the
    // side panel offers; home: where "~" leads. Show or run it afterwards.
    void begin(const SaveDialogSetup& setup, const QString& folder, const QStringList& sidePanel,
               const QString& home);
    // The whole path chosen, once the dialog was accepted.
    QString chosenPath() const { return chosen; }
    // The folder whose entries the dialog shows; "" before the first answered.
    QString shownFolder() const { return shown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void arrangeControls();
    void connectControls();
    void setUpKeys();

    void goTo(const QString& folder);
    void showFolder(const QString& folder, const FolderEntries& read);
    void goUp();
    void leaveWait();
    void sayNotAnswering();
    void save();
    void judgeChosen(const QString& path, ChosenKind kind, bool wantsFolder);
    bool replaceAllowed(const QString& path);
    void pickRow(const QModelIndex& index);
    void activateRow(const QModelIndex& index);
    void offerName(const QString& name);
    QString typedName() const;
    void setStatus(const QString& text);
    QStringList patterns() const;

    MessageBox& messages;
    QString title;
    QString home;
    QList<SaveFilter> filters;
    QString offeredName; // as the caller offered it
    QString pickedName;  // the name of the row picked last, byte for byte
    QString shown;
    QString waitedFolder; // the folder the running wait is for
    QString chosen;

    DialogWait* wait = nullptr;
    FolderEntriesModel* entries = nullptr;
    QComboBox* lookIn = nullptr;
    QToolButton* upButton = nullptr;
    QListWidget* places = nullptr;
    QListView* list = nullptr;
    QLabel* status = nullptr;
    Announcement* statusSpoken = nullptr; // what the status line says, for screen readers
    QLineEdit* nameBox = nullptr;
    QComboBox* typeBox = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
