#pragma once

#include "files/file_stamp.h"
#include "help/help_text.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class ClickableLabel;
class ListBox;
class MessageBox;
class QLabel;

// The help viewer: the help text file of the base directory, line by line, or
// where the base directory has none, the installed one.
class DirectoryListHelp : public QWidget {
    Q_OBJECT

public:
    DirectoryListHelp(std::function<QString()> baseDirectory, QStringList installedFolders,
                      MessageBox& messages, QWidget* parent = nullptr);

    // Runs each time the window becomes the program's active window: reads the
    // help text again where it changed, so that a text saved in the editor
    // shows at once. A line above the list says where no help text was found
    // in the base directory; a file that cannot be read says why.
    void activate();

signals:
    void editRequested();

private:
    void createEditLabel();
    void showLoaded(const HelpTextLoad& loaded, const QString& base);

    std::function<QString()> baseDirectory;
    QStringList installedFolders;
    MessageBox& messages;
    QLabel* lblHelpSource = nullptr;
    ListBox* lstHelp = nullptr;
    ClickableLabel* EditHelp = nullptr;

    QString shownBase;          // the base directory of the text shown
    LookupStamps filesLookedAt; // the files looked at for it
    bool shown = false;         // a text was read and shown, not refused
};
