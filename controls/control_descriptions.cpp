/*
 * Looks up untranslated English descriptions in a fixed table keyed by object name, and translates
 * them only when they are asked for. describeControls walks every descendant widget and action of
 * a window. Widgets get an accessible description and actions get a status tip. The factory in
 * accessibility.cpp makes a MenuCommandAccessible only for an action with a non-empty status tip,
 * so a menu command stays undescribed unless this has run for its window.
 */
#include "controls/control_descriptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

#include <array>
#include <utility>

namespace {

// The descriptions are English here and translated when they are given.
using Description = std::pair<QStringView, const char*>;

// By window: the main window, then the help viewer, then the help editor.
constexpr std::array descriptions{
    Description{u"txtExt", QT_TRANSLATE_NOOP(
                               "ControlDescriptions",
                               "Only files whose names end in these three characters are added to "
                               "the All Files List; blank adds every file.")},
    Description{u"ChkAddFiles",
                QT_TRANSLATE_NOOP("ControlDescriptions",
                                  "When checked, choosing a directory shows its files but adds "
                                  "nothing to the All Files List.")},
    Description{u"chkNoDirectories",
                QT_TRANSLATE_NOOP("ControlDescriptions",
                                  "When checked, a transfer adds the file names without the "
                                  "directory's own line.")},
    Description{u"Dir1",
                QT_TRANSLATE_NOOP(
                    "ControlDescriptions",
                    "Choosing a directory (a click or Space) adds it and its files to the "
                    "All Files List; Enter opens it, Right and Left expand and collapse it.")},
    Description{u"File1", QT_TRANSLATE_NOOP("ControlDescriptions",
                                            "The files of the directory chosen last.")},
    Description{u"lstAllFiles",
                QT_TRANSLATE_NOOP("ControlDescriptions",
                                  "The directories and file names transferred so far, which Save "
                                  "All Files List writes to a file.")},
    Description{u"mnuTransferDirectoryListing",
                QT_TRANSLATE_NOOP("ControlDescriptions",
                                  "Writes the All Files List to a file you choose.")},
    Description{
        u"mnuClearAllFilesList",
        QT_TRANSLATE_NOOP("ControlDescriptions", "Removes every entry from the All Files List.")},
    Description{u"mnuHelp",
                QT_TRANSLATE_NOOP("ControlDescriptions", "Shows how to use the program.")},
    Description{u"mnuAbout", QT_TRANSLATE_NOOP("ControlDescriptions",
                                               "Shows the program's version and copyright.")},
    Description{u"lstHelp", QT_TRANSLATE_NOOP("ControlDescriptions", "How to use the program.")},
    Description{u"EditHelp",
                QT_TRANSLATE_NOOP("ControlDescriptions", "Opens the help text in the editor.")},
    Description{u"TextDisplay",
                QT_TRANSLATE_NOOP("ControlDescriptions", "The help text, to change.")},
    Description{u"cmdSave", QT_TRANSLATE_NOOP("ControlDescriptions",
                                              "Saves the help text, which Help then shows.")},
};

} // namespace

// Linear scan of the table; the first entry with a matching name wins, and a name not in the table
// gives an empty string.
QString controlDescription(QStringView objectName)
{
    for (const auto& [name, description] : descriptions) {
        if (name == objectName)
            return QCoreApplication::translate("ControlDescriptions", description);
    }
    return {};
}

void describeControls(QWidget* window)
{
    // findChildren searches recursively, so controls nested in frames or group boxes are included,
    // but the window itself is not.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Only controls found in the table are touched; the description any other control already
        // has is left as it is.
        if (const QString description = controlDescription(control->objectName());
            !description.isEmpty())
            control->setAccessibleDescription(description);
    }
    // A menu command is described by its status tip.
    for (QAction* command : window->findChildren<QAction*>()) {
        // As with widgets, an action without a table entry keeps whatever status tip it has.
        if (const QString description = controlDescription(command->objectName());
            !description.isEmpty())
            command->setStatusTip(description);
    }
}
