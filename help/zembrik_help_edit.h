#pragma once

#include "files/file_stamp.h"
#include "help/edited_text.h"

#include <QWidget>

#include <functional>

class Clock;
class LineList;
class MessageBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The help editor: changes the help text file of the base directory and saves
// it. It never writes what the user did not mean to write: lines the user did
// not touch are saved with the bytes they were read with, and it asks before
// it replaces a file it could not load, one changed on disk since, or one it
// could not open again.
class ZembrikHelpEdit : public QWidget {
    Q_OBJECT

public:
    ZembrikHelpEdit(std::function<QString()> baseDirectory, MessageBox& messages, Clock& clock,
                    QWidget* parent = nullptr);

    // Runs each time the window becomes the program's active window: reads the
    // file again. Edits not saved yet are kept, unless the file or the base
    // directory changed and the user chooses to drop them.
    void activate();
    bool hasUnsavedEdits() const;
    // Asks what to do with unsaved edits before the program ends: save them,
    // drop them, or go on; false when the program should go on.
    bool confirmEnd();

private:
    QString currentPath() const;
    void load(const QString& path);
    void showLines(const LineList& lines);
    QStringList currentBlocks() const;
    void markUnmodified();
    void noticeTextBackToUnmodified();
    bool save();
    bool confirmSave(const QString& path, qint64 size);
    bool ask(const QString& question);
    void showCaption(bool modified);

    std::function<QString()> baseDirectory;
    MessageBox& messages;
    Clock& clock;
    QPlainTextEdit* TextDisplay = nullptr;
    QPushButton* cmdSave = nullptr;
    QLabel* lblCurrentFile = nullptr;

    HeldLines held;           // the lines as loaded or last saved
    FileStamp stampAtLoad;    // the file on disk when it was loaded or saved
    bool loadRefused = false; // the last load failed or was refused
    QString unmodifiedCaption;
    QStringList unmodifiedBlocks; // the text as loaded or last saved
    // A reload the user declined, not asked about again while nothing changes.
    struct DeclinedReload {
        QString path;
        FileStamp stamp;
    };
    std::optional<DeclinedReload> declinedReload;
};
