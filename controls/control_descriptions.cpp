#include "controls/control_descriptions.h"

#include <QAction>
#include <QWidget>

#include <array>
#include <utility>

namespace {

using Description = std::pair<QStringView, QStringView>;

// By window: the main window, then the help viewer, then the help editor.
constexpr std::array descriptions{
    Description{u"txtExt", u"Only files whose names end in these three characters are added to "
                           u"the All Files List; blank adds every file."},
    Description{u"ChkAddFiles", u"When checked, choosing a directory shows its files but adds "
                                u"nothing to the All Files List."},
    Description{u"chkNoDirectories", u"When checked, a transfer adds the file names without the "
                                     u"directory's own line."},
    Description{u"Dir1", u"Choosing a directory (a click or Space) adds it and its files to the "
                         u"All Files List; Enter opens it, Right and Left expand and collapse it."},
    Description{u"File1", u"The files of the directory chosen last."},
    Description{u"lstAllFiles", u"The directories and file names transferred so far, which Save "
                                u"All Files List writes to a file."},
    Description{u"mnuTransferDirectoryListing", u"Writes the All Files List to a file you choose."},
    Description{u"mnuClearAllFilesList", u"Removes every entry from the All Files List."},
    Description{u"mnuHelp", u"Shows how to use the program."},
    Description{u"mnuAbout", u"Shows the program's version and copyright."},
    Description{u"lstHelp", u"How to use the program."},
    Description{u"EditHelp", u"Opens the help text in the editor."},
    Description{u"TextDisplay", u"The help text, to change."},
    Description{u"cmdSave", u"Saves the help text, which Help then shows."},
};

} // namespace

QString controlDescription(QStringView objectName)
{
    for (const auto& [name, description] : descriptions) {
        if (name == objectName)
            return description.toString();
    }
    return {};
}

void describeControls(QWidget* window)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (const QString description = controlDescription(control->objectName());
            !description.isEmpty())
            control->setAccessibleDescription(description);
    }
    // A menu command is described by its status tip.
    for (QAction* command : window->findChildren<QAction*>()) {
        if (const QString description = controlDescription(command->objectName());
            !description.isEmpty())
            command->setStatusTip(description);
    }
}
