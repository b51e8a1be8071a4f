#pragma once

#include "list_boxes/file_list_box.h"
#include "main_window/transfer.h"

#include <QMainWindow>

class Announcement;
class DirectoryTree;
class ListBox;
class MessageBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class SaveDialog;
struct TwipsPlace;

// The main window: browse the directory tree, transfer directories and their
// file names into the All Files List, and save or clear that list.
class DirectoryTransfer : public QMainWindow {
    Q_OBJECT

public:
    DirectoryTransfer(MessageBox& messages, SaveDialog& saveDialog, QWidget* parent = nullptr);

    // The directory in which the help text and the project description are kept.
    QString baseDirectory() const;
    // Runs each time the window becomes the program's active window.
    void activate();

signals:
    void helpRequested();
    void aboutRequested();

private:
    void createControls();
    void createFilterRow();
    void createListColumns();
    void createMenus();
    void setKeyboardOrder();
    QCheckBox* addCheckBox(const char* name, const QString& caption, const TwipsPlace& place);

    // A click on a directory as it was given: the directory, and the File
    // Extension and check boxes at that moment.
    struct TransferRequest {
        QString directory;
        bool addFiles = true;
        TransferSettings settings;
    };
    TransferRequest requestFor(const QString& directory) const;
    void transferDirectory(const TransferRequest& request);
    // Tells the user why a directory's files are not shown; false then.
    bool reportUnshown(const QString& directory, const FileListBox::Shown& shown);
    void saveAllFilesList();
    void clearAllFilesList();

    MessageBox& messages;
    SaveDialog& saveDialog;

    QLabel* Label5 = nullptr;
    QLineEdit* txtExt = nullptr;
    QCheckBox* ChkAddFiles = nullptr;
    QCheckBox* chkNoDirectories = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    DirectoryTree* Dir1 = nullptr;
    FileListBox* File1 = nullptr;
    ListBox* lstAllFiles = nullptr;
    Announcement* entriesAdded = nullptr; // on the All Files List
    QLineEdit* txtThisPath = nullptr;
};
