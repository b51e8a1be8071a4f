#pragma once

#include "files/file_stamp.h"
#include "files/line_list.h"
#include "files/recovery_files.h"
#include "window_runtime/busy_work.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class Clock;
class HelpTextEdit;
class MessageBox;
class QLabel;
class QPushButton;
struct ComposedFile;
struct HelpTextLoad;

// The help editor: changes the help text file of the base directory and saves
// it. It never writes what the user did not mean to write: lines the user did
// not touch are saved with the bytes they were read with, a help text that was
// not there is not created without an edit, and it asks before it replaces a
// file it could not load, one changed on disk since, or one it could not open
// again. Where the base directory has no help text, it shows the installed one
// and saves into userFolder, the user's data folder, which the viewer reads
// before the installed copies, and which it makes where it is missing; a base
// directory's own help text is saved where it is. A save waits its turn after
// an earlier save of the same file that still runs (controls/save_in_turn.h).
class ZembrikHelpEdit : public QWidget {
    Q_OBJECT

public:
    ZembrikHelpEdit(std::function<QString()> baseDirectory, QStringList installedFolders,
                    QString userFolder, MessageBox& messages, Clock& clock,
                    QWidget* parent = nullptr);

    // Runs each time the window becomes the program's active window: reads the
    // file again where it changed. Edits not saved yet are kept, unless the
    // file or the base directory changed and the user chooses to drop them.
    void activate();
    bool hasUnsavedEdits() const;
    // Asks what to do with unsaved edits before the program ends: save them,
    // drop them, or go on; false when the program should go on.
    bool confirmEnd();
    // The unsaved edits as the help text would hold them, to be kept when the
    // program ends without a question; nothing when there are none.
    std::optional<EditsToKeep> unsavedEdits() const;
    // Loads the help text and shows, as edits not saved yet, the text kept in
    // a recovery file when the program was ended before. Once those edits are
    // saved, the recovery file is removed.
    void openKeptEdits(const QString& recoveryPath);

private:
    QString currentPath() const;
    void load(const QString& baseDirectory);
    void showLoaded(const HelpTextLoad& loaded);
    void showKeptEdits(const LineList& kept, const QString& recoveryPath);
    void removeKeptEditsFile();
    void markUnmodified();
    void noticeTextBackToUnmodified();
    ComposedFile fileToSave() const;
    bool save();
    std::optional<LookupStamps> write(const QString& path, const QByteArray& content);
    bool savesIntoUserFolder(const QString& path) const;
    bool confirmSave(const QString& path, const FileStamp& now, qint64 size);
    void tellNotAnswered(busy::Ending ending, const QString& path);
    bool ask(const QString& question);
    void showCaption(bool modified);

    std::function<QString()> baseDirectory;
    QStringList installedFolders;
    QString userFolder;
    MessageBox& messages;
    Clock& clock;
    HelpTextEdit* TextDisplay = nullptr;
    QPushButton* cmdSave = nullptr;
    QLabel* lblCurrentFile = nullptr;

    QString loadedBase;       // the base directory of the text loaded
    LineList held;            // the lines as loaded or last saved
    FileStamp stampAtLoad;    // the file on disk when it was loaded or saved
    LookupStamps looked;      // the files looked at for the text shown
    bool loadRefused = false; // the last load failed or was refused
    QString unmodifiedCaption;
    QString unmodifiedText; // the text as loaded or last saved, as the file holds it
    // The recovery file whose text is shown, until it is saved; while it is
    // shown, no text counts as unmodified before a save.
    QString keptEditsFile;
    // A reload the user declined, not asked about again while nothing changes.
    struct DeclinedReload {
        QString path;
        FileStamp stamp;
    };
    std::optional<DeclinedReload> declinedReload;
};
