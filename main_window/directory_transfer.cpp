#include "main_window/directory_transfer.h"

#include "controls/announcement.h"
#include "controls/app_icon.h"
#include "controls/controls.h"
#include "controls/fonts.h"
#include "controls/menu_keyboard.h"
#include "controls/message_box.h"
#include "controls/scaled_indicator_style.h"
#include "directory_tree/directory_tree.h"
#include "list_boxes/file_list_box.h"
#include "list_boxes/line_widths.h"
#include "list_boxes/list_box.h"
#include "main_window/list_file.h"
#include "main_window/transfer.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/commands.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>

namespace {

// What a transfer reads, and what it gives.
struct TransferInput {
    QString directory;
    int directoryWidth = 0; // of its line in the All Files List, measured already
    LineList names;         // as File1 shows them
    int namesWidth = 0;
    QFont namesFont; // only compared
    QFont listFont;  // the All Files List's, made for the worker
    TransferSettings settings;
};

struct TransferOutput {
    TransferEntries entries;
    int widest = 0; // in the All Files List's font
};

TransferOutput transferOnWorker(const TransferInput& input)
{
    TransferOutput done{chooseTransferEntries(input.directory, input.names, input.settings)};
    // Every name taken: measured already, for File1, where the font is the same.
    const bool measured =
        done.entries.names.sharesBytesWith(input.names) && input.listFont == input.namesFont;
    const int namesWidth =
        measured ? input.namesWidth : LineWidths(input.listFont).widest(done.entries.names);
    done.widest =
        std::max(done.entries.directoryLine.isEmpty() ? 0 : input.directoryWidth, namesWidth);
    return done;
}

// The width of the directory's line in the list's font, in pixels: measured
// here, by the window's thread's own fonts, so that a transfer that takes
// every name needs no font of the worker's.
int directoryLineWidth(const QString& directory, const QFont& listFont)
{
    LineList line;
    line.append(QStringView(directory));
    return LineWidths(listFont).widest(line);
}

} // namespace

DirectoryTransfer::DirectoryTransfer(MessageBox& messages, SaveDialog& saveDialog, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , messages(messages)
    , saveDialog(saveDialog)
{
    setObjectName("DirectoryTransfer");
    setWindowTitle("Zembrik Transfer");
    setWindowIcon(appIcon());
    createControls();
    createMenus();
    setKeyboardOrder();
    // A fixed single border: the window manager is told the window has one size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A click is a command: it takes the extension and the check boxes as
    // they are now, and runs after the commands given before it.
    connect(Dir1, &DirectoryTree::directoryClicked, this, [this](const QString& directory) {
        commands::give([window = QPointer(this), request = requestFor(directory)] {
            if (window)
                window->transferDirectory(request);
        });
    });
    connect(
        Dir1, &DirectoryTree::waitLeft, this,
        [this](const QString& directory, busy::Ending ending) {
            this->messages.show(busy::unansweredMessage(
                ending, QCoreApplication::translate("DirectoryTransfer", "The folder"), directory));
        });
}

void DirectoryTransfer::createControls()
{
    auto* client = new QWidget(this);
    client->setFixedSize(twipsSize(11085, 5265));
    client->setFont(designFont());
    setCentralWidget(client);
    createFilterRow();
    createListColumns();

    // Holds the base directory; it lies below the client area and is never seen.
    txtThisPath = placeControl<QLineEdit>(client, "txtThisPath", {2760, 5640, 615, 375}, "Text1");
    txtThisPath->hide();
}

void DirectoryTransfer::createFilterRow()
{
    QWidget* client = centralWidget();
    Label5 =
        placeControl<QLabel>(client, "Label5", {120, 120, 4215, 195},
                             tr("File Extension To Transfer to All Files List or blank for all "));
    txtExt = placeControl<QLineEdit>(client, "txtExt", {4320, 120, 735, 285});
    txtExt->setAccessibleName(Label5->text().trimmed());
    Label5->setBuddy(txtExt);
    ChkAddFiles = addCheckBox("ChkAddFiles", tr("Do Not Add More Files"), {5400, 120, 1935, 195});
    chkNoDirectories =
        addCheckBox("chkNoDirectories", tr("Do Not Include Directories"), {7680, 120, 2175, 195});
    // Captions are used as they stand; where the font in use needs more room
    // than the window was laid out for, the controls grow instead of cutting them.
    fitCaptionsInRow({Label5, txtExt, ChkAddFiles, chkNoDirectories});
}

void DirectoryTransfer::createListColumns()
{
    QWidget* client = centralWidget();
    Label2 = placeControl<QLabel>(client, "Label2", {120, 480, 1335, 255}, tr("Directory Path"));
    Label3 = placeControl<QLabel>(client, "Label3", {3720, 480, 1815, 255},
                                  tr("Selected Directory Files"));
    Label1 = placeControl<QLabel>(client, "Label1", {7320, 480, 1095, 255}, tr("All Files List"));

    Dir1 = placeControl<DirectoryTree>(client, "Dir1", {120, 720, 3500, 4365});
    File1 = placeControl<FileListBox>(client, "File1", {3720, 720, 3500, 4380});
    // The newest entries of a transfer stand first in view.
    lstAllFiles = placeControl<ListBox>(client, "lstAllFiles", {7320, 720, 3500, 4350},
                                        ListBox::ScrollRange::ToLastEntry);
    for (auto [list, heading] :
         {std::pair<QWidget*, QLabel*>{Dir1, Label2}, {File1, Label3}, {lstAllFiles, Label1}}) {
        list->setAccessibleName(heading->text());
        heading->setBuddy(list);
        endCaptionAtBox(heading, list);
    }
    entriesAdded = new Announcement(lstAllFiles);
    // The tree's one column is announced by the caption too, not as "1".
    Dir1->model()->setHeaderData(0, Qt::Horizontal, Label2->text());

    fitCaptionsInRow({Label3});
}

QCheckBox* DirectoryTransfer::addCheckBox(const char* name, const QString& caption,
                                          const TwipsPlace& place)
{
    auto* box = placeControl<QCheckBox>(centralWidget(), name, place, caption);
    box->setLayoutDirection(Qt::RightToLeft); // caption on the left of the box
    box->setAccessibleName(caption);
    if (currentDesignScale() > 1) {
        auto* style = new ScaledIndicatorStyle(currentDesignScale());
        style->setParent(box);
        box->setStyle(style);
    }
    return box;
}

void DirectoryTransfer::createMenus()
{
    const auto addCommand = [this](const char* name, const QString& caption, auto handler,
                                   const QKeySequence& shortcut = {}) {
        QAction* action = menuBar()->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, handler] {
            commands::give([window = QPointer(this), handler] {
                if (window)
                    (window->*handler)();
            });
        });
    };
    addCommand("mnuTransferDirectoryListing", tr("Save All Files List"),
               &DirectoryTransfer::saveAllFilesList, QKeySequence::Save);
    addCommand("mnuClearAllFilesList", tr("Clear All Files List"),
               &DirectoryTransfer::clearAllFilesList);
    addCommand("mnuHelp", tr("Help"), &DirectoryTransfer::helpRequested,
               QKeySequence::HelpContents);
    addCommand("mnuAbout", tr("About"), &DirectoryTransfer::aboutRequested);
    enterMenuBarWithF10(this);
}

void DirectoryTransfer::setKeyboardOrder()
{
    // Labels take no focus; txtThisPath is hidden, so it never does either.
    const QList<QWidget*> order{File1, Dir1, lstAllFiles, ChkAddFiles, txtExt, chkNoDirectories};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    File1->setFocus();
}

QString DirectoryTransfer::baseDirectory() const
{
    return txtThisPath->text();
}

void DirectoryTransfer::activate()
{
    Dir1->setPath(QString()); // first, so that a directory that went away is not the base
    txtThisPath->setText(Dir1->path());
    const QString current = Dir1->currentDirectory();
    if (current.isEmpty())
        return; // the wait for the start directory was left: the next activation asks again
    if (const QString unanswered = busy::unansweredMessage(
            File1->setPath(current).ending,
            QCoreApplication::translate("DirectoryTransfer", "The folder"), current);
        !unanswered.isEmpty())
        messages.show(unanswered);
    lstAllFiles->refresh();
    if (const QString started = Dir1->takeStartMessage(); !started.isEmpty())
        messages.show(started);
}

DirectoryTransfer::TransferRequest DirectoryTransfer::requestFor(const QString& directory) const
{
    return {.directory = directory,
            .addFiles = ChkAddFiles->checkState() == Qt::Unchecked,
            .settings = {.includeDirectory = chkNoDirectories->checkState() == Qt::Unchecked,
                         .extension = txtExt->text()}};
}

void DirectoryTransfer::transferDirectory(const TransferRequest& request)
{
    const QString& directory = request.directory;
    const FileListBox::Shown shown = File1->setPath(directory);
    File1->refresh();
    txtExt->update();
    if (!reportUnshown(directory, shown) || !request.addFiles)
        return;
    // The worker takes copies of all it reads: of the names File1 shows, a copy
    // that shares their bytes, never File1's own list, which may change.
    const TransferInput input{.directory = File1->path(),
                              .directoryWidth =
                                  directoryLineWidth(File1->path(), lstAllFiles->font()),
                              .names = File1->names(),
                              .namesWidth = File1->namesWidth(),
                              .namesFont = File1->font(),
                              .listFont = fontForWorker(lstAllFiles->font()),
                              .settings = request.settings};
    busy::Waited<TransferOutput> done =
        busy::await<TransferOutput>([input] { return transferOnWorker(input); });
    if (!reportUnshown(directory, {done.ending, {}}))
        return;
    const TransferEntries& entries = done.result->entries;
    lstAllFiles->addItems(entries.lines(), done.result->widest);
    if (lstAllFiles->listCount() > 0)
        lstAllFiles->setTopIndex(lstAllFiles->listCount() - 1);
    entriesAdded->announce(addedEntriesAnnouncement(entries.lines().size()));
    if (const QString leftOut = leftOutMessage(directory, entries); !leftOut.isEmpty())
        messages.show(leftOut);
}

bool DirectoryTransfer::reportUnshown(const QString& directory, const FileListBox::Shown& shown)
{
    if (const QString unanswered = busy::unansweredMessage(
            shown.ending, QCoreApplication::translate("DirectoryTransfer", "The folder"),
            directory);
        !unanswered.isEmpty())
        messages.show(unanswered + " Nothing was added to the All Files List.");
    if (shown.ending != busy::Ending::Answered)
        return false;
    if (!shown.failure)
        return true;
    messages.show(failureMessage(QCoreApplication::translate("DirectoryTransfer", "The files"),
                                 *shown.failure));
    // A directory that went away leaves the tree; its nearest existing
    // ancestor becomes current.
    if (isGoneError(shown.failure->error))
        Dir1->setPath(QString());
    return false;
}

void DirectoryTransfer::saveAllFilesList()
{
    ::saveAllFilesList(lstAllFiles->entries(), saveDialog, messages);
}

void DirectoryTransfer::clearAllFilesList()
{
    lstAllFiles->clear();
}
