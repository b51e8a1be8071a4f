/*
 * Builds the help viewer: a fixed-size window holding a note label, a fixed-pitch list and an Edit
 * Help label that emits editRequested when clicked. Each activate call reads the base directory
 * and hands the reading to busy::await, off the window's thread. showLoaded then replaces the list
 * and the note. It also records shownBase, looked and shown, which the next activate compares
 * against to skip a read when nothing changed.
 */
#include "help/directory_list_help.h"

#include "controls/app_icon.h"
#include "controls/clickable_label.h"
#include "controls/controls.h"
#include "controls/fonts.h"
#include "controls/message_box.h"
#include "files/name_codec.h"
#include "help/help_text.h"
#include "list_boxes/list_box.h"
#include "window_runtime/busy_work.h"

#include <QCoreApplication>
#include <QLabel>

DirectoryListHelp::DirectoryListHelp(std::function<QString()> baseDirectory,
                                     QStringList installedFolders, MessageBox& messages,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , baseDirectory(std::move(baseDirectory))
    , installedFolders(std::move(installedFolders))
    , messages(messages)
{
    setObjectName("DirectoryListHelp");
    setWindowTitle(tr("Directory Transfer Help"));
    setWindowIcon(appIcon());
    setFixedSize(twipsSize(9870, 5505));
    setFont(designFont());

    // Above the list, where the window has room: shown only when the text is
    // not the base directory's own.
    lblHelpSource = placeControl<QLabel>(this, "lblHelpSource", {240, 120, 9375, 300});
    lblHelpSource->hide();

    lstHelp = placeControl<ListBox>(this, "lstHelp", {240, 480, 9375, 4545});
    lstHelp->setFont(fixedPitchFont());
    lstHelp->setAccessibleName(windowTitle());

    createEditLabel();
    // Tab moves from the list to the Edit Help label.
    setTabOrder(lstHelp, EditHelp);
}

void DirectoryListHelp::createEditLabel()
{
    EditHelp =
        placeControl<ClickableLabel>(this, "EditHelp", {240, 5160, 855, 255}, tr("Edit Help"));
    EditHelp->setAlignment(Qt::AlignCenter);
    EditHelp->setAutoFillBackground(true);
    QPalette colours = EditHelp->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, Qt::white);
    EditHelp->setPalette(colours);
    QFont bold = designFont();
    bold.setBold(true);
    EditHelp->setFont(bold);
    // The caption and its focus frame's margin fit, as wide and as tall as needed.
    QRect place = EditHelp->geometry();
    // Each dimension keeps its placed size where that is larger, and grows to the size hint
    // otherwise.
    place.setSize(place.size().expandedTo(EditHelp->sizeHint()));
    EditHelp->setGeometry(place);
    connect(EditHelp, &ClickableLabel::clicked, this, &DirectoryListHelp::editRequested);
}

void DirectoryListHelp::activate()
{
    const QString base = baseDirectory();
    // A new base directory always causes a reread, as does a text that was refused.
    const bool showing = shown && base == shownBase;
    // Whether the text changed, and the text itself, are read off the window's
    // thread: the base directory may be on a mount that does not answer.
    using Read = std::optional<HelpTextLoad>; // nothing: what is shown is current
    busy::Waited<Read> read =
        busy::await<Read>([base, showing, looked = looked, folders = installedFolders]() -> Read {
            // Returning nullopt means the text shown is still current and nothing is redrawn.
            if (showing && looked.unchanged())
                return std::nullopt;
            return readHelpLines(base, folders);
        });
    // On no answer, the list, the note and the remembered state stay as they were; a message is
    // shown only when unansweredMessage gives text.
    if (!read.answered()) {
        if (const QString unanswered = busy::unansweredMessage(
                read.ending, QCoreApplication::translate("DirectoryListHelp", "The help text"),
                helpFilePath(base));
            !unanswered.isEmpty())
            messages.show(unanswered);
        return;
    }
    // The outer optional is the worker's answer; only an answer that holds a load replaces the
    // view.
    if (*read.result)
        showLoaded(**read.result, base);
}

void DirectoryListHelp::showLoaded(const HelpTextLoad& loaded, const QString& base)
{
    lstHelp->clear();
    shownBase = base;
    looked = loaded.looked;
    // A refused load leaves shown false, so the next activation reads again even where no file
    // changed.
    shown = !loaded.refused();
    const QString note = helpSourceNote(loaded, base);
    lblHelpSource->setText(displayText(note));
    lblHelpSource->setToolTip(displayText(note));
    lblHelpSource->setVisible(!note.isEmpty());
    lstHelp->addItems(loaded.lines);
    if (loaded.refused())
        messages.show(loaded.problem);
}
