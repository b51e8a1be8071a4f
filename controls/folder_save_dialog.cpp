/*
 * Builds the save dialog's controls, then drives it with two kinds of jobs: goTo() lists a folder,
 * and save() looks at a chosen path. Each job is joined or started through jobs::joinOrStart under
 * a text key and awaited by the one DialogWait. Its answer then calls showFolder() or
 * judgeChosen(). Beginning a wait abandons the one before, so only the latest request is answered.
 * shown changes only when a listing answers with something to show, while waitedFolder names the
 * folder the status line speaks of during a wait.
 */
#include "controls/folder_save_dialog.h"

#include "controls/announcement.h"
#include "controls/dialog_wait.h"
#include "controls/folder_entries_model.h"
#include "controls/message_box.h"
#include "files/directory_reader.h"
#include "files/file_failure.h"
#include "files/name_codec.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/jobs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace {

// Each item stores its path under this role, so the text shown, made by displayTextInRow, never
// stands in for the path that is opened.
constexpr int rawRole = Qt::UserRole; // a folder's path as read, byte for byte

QLabel* labelFor(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

FolderSaveDialog::FolderSaveDialog(const QString& title, MessageBox& messages, QWidget* parent)
    : QDialog(parent)
    , messages(messages)
    , title(title)
    , wait(new DialogWait(this))
{
    setObjectName("saveDialog");
    setWindowTitle(title);
    createControls();
    arrangeControls();
    connectControls();
    setUpKeys();
    resize(620, 420);
}

void FolderSaveDialog::createControls()
{
    entries = new FolderEntriesModel(this);
    lookIn = new QComboBox;
    lookIn->setObjectName("lookIn");
    lookIn->setAccessibleName(tr("Look in"));
    upButton = new QToolButton;
    upButton->setObjectName("up");
    upButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    upButton->setToolTip(tr("Up one level (Alt+Up)"));
    upButton->setAccessibleName(tr("Up one level"));
    places = new QListWidget;
    places->setObjectName("places");
    places->setAccessibleName(tr("Places"));
    list = new QListView;
    list->setObjectName("entries");
    list->setAccessibleName(tr("Folders and files"));
    list->setModel(entries);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    status = new QLabel;
    status->setObjectName("status");
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->hide();
    statusSpoken = new Announcement(this);
    nameBox = new QLineEdit;
    nameBox->setObjectName("fileName");
    nameBox->setAccessibleName(tr("File name"));
    typeBox = new QComboBox;
    typeBox->setObjectName("saveAsType");
    typeBox->setAccessibleName(tr("Save as type"));
    saveButton = new QPushButton(tr("Save"));
    cancelButton = new QPushButton(tr("Cancel"));
    // Enter is the dialog's own (keyPressEvent): on a folder it enters it.
    for (QPushButton* button : {saveButton, cancelButton})
        button->setAutoDefault(false);
}

void FolderSaveDialog::arrangeControls()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(labelFor(tr("Look in:"), lookIn), 0, 0);
    grid->addWidget(lookIn, 0, 1);
    grid->addWidget(upButton, 0, 2, Qt::AlignLeft);
    grid->addWidget(places, 1, 0);
    grid->addWidget(list, 1, 1, 1, 2);
    grid->addWidget(status, 2, 0, 1, 3);
    grid->addWidget(labelFor(tr("File name:"), nameBox), 3, 0);
    grid->addWidget(nameBox, 3, 1);
    grid->addWidget(saveButton, 3, 2);
    grid->addWidget(labelFor(tr("Save as type:"), typeBox), 4, 0);
    grid->addWidget(typeBox, 4, 1);
    grid->addWidget(cancelButton, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // About 24 average characters wide, so long place names cannot crowd out the list.
    places->setMaximumWidth(places->fontMetrics().averageCharWidth() * 24);
    // The order the eye reads them in; the File name box has the focus first.
    const QList<QWidget*> order{lookIn,  upButton, places,     list,
                                nameBox, typeBox,  saveButton, cancelButton};
    // Links each widget to the next. Example: 8 widgets give 7 calls, from lookIn to upButton
    // through saveButton to cancelButton.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void FolderSaveDialog::connectControls()
{
    connect(wait, &DialogWait::notAnswering, this, &FolderSaveDialog::sayNotAnswering);
    // activated fires only on the user's choice, not when showFolder refills the box, so refilling
    // starts no listing.
    connect(lookIn, &QComboBox::activated, this,
            [this](int index) { goTo(lookIn->itemData(index, rawRole).toString()); });
    connect(upButton, &QToolButton::clicked, this, &FolderSaveDialog::goUp);
    const auto goToPlace = [this](QListWidgetItem* item) { goTo(item->data(rawRole).toString()); };
    connect(places, &QListWidget::itemActivated, this, goToPlace);
    // Click as well as activation, so a single click on a place goes there.
    connect(places, &QListWidget::itemClicked, this, goToPlace);
    connect(list, &QListView::activated, this, &FolderSaveDialog::activateRow);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderSaveDialog::pickRow);
    // The patterns are part of a listing, so a new type lists the shown folder again. Before any
    // folder has answered there is nothing to list again.
    connect(typeBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!shown.isEmpty())
            goTo(shown);
    });
    connect(saveButton, &QPushButton::clicked, this, &FolderSaveDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &FolderSaveDialog::reject);
}

void FolderSaveDialog::setUpKeys()
{
    auto* altUp = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    // With WidgetWithChildrenShortcut, Alt+Up works from any control in the dialog, the File name
    // box included.
    altUp->setContext(Qt::WidgetWithChildrenShortcut);
    connect(altUp, &QShortcut::activated, this, &FolderSaveDialog::goUp);
    // Backspace goes up from the lists; in the File name box it edits the name.
    for (QWidget* widget : std::initializer_list<QWidget*>{list, places, lookIn, upButton}) {
        auto* back = new QShortcut(QKeySequence(Qt::Key_Backspace), widget);
        // WidgetShortcut binds each Backspace to its own widget only, so it never fires from the
        // File name box.
        back->setContext(Qt::WidgetShortcut);
        connect(back, &QShortcut::activated, this, &FolderSaveDialog::goUp);
    }
}

void FolderSaveDialog::begin(const SaveDialogSetup& setup, const QString& folder,
                             const QStringList& sidePanel, const QString& homeFolder)
{
    home = homeFolder;
    // The type box rows follow filters index for index, which patterns() relies on.
    filters = parseSaveFilters(setup.filter);
    typeBox->clear();
    for (const SaveFilter& filter : std::as_const(filters))
        typeBox->addItem(filter.description);
    places->clear();
    // Each place by its own name, such as the home folder's; its path in a tip.
    for (const QString& place : sidePanel) {
        // Example: /mnt/data is named data. The root keeps / as its name, since nothing follows
        // its slash.
        const QString name = place == "/" ? place : place.sliced(place.lastIndexOf('/') + 1);
        auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon),
                                         displayTextInRow(name), places);
        item->setToolTip(displayTextInRow(place));
        item->setData(rawRole, place);
    }
    offeredName = setup.fileName;
    // Offering the caller's name also sets pickedName, so the name is saved byte for byte while
    // the box still shows it.
    offerName(offeredName);
    nameBox->setFocus();
    // Listed last, once the types are in place, since goTo reads the current patterns.
    goTo(folder);
}

void FolderSaveDialog::goTo(const QString& folder)
{
    const QStringList shownPatterns = patterns();
    // The key holds the patterns and the folder, one per line, so the same folder under another
    // type is a job of its own.
    const auto read = jobs::joinOrStart<FolderEntries>(
        "save dialog\n" + shownPatterns.join('\n') + '\n' + folder,
        [folder, shownPatterns](std::atomic<qsizetype>& progress) {
            return readFolderEntries(folder, shownPatterns, progress);
        });
    // No thread could be had for the job, so nothing new is awaited; a wait already running goes
    // on.
    if (!read->started) {
        setStatus(busy::unansweredMessage(busy::Ending::NoThread, tr("The folder"), folder));
        return;
    }
    setStatus({});
    // Set before begin(), so that sayNotAnswering and leaveWait name this folder.
    waitedFolder = folder;
    // The lambda holds read alive. It runs only if this wait is neither left nor replaced first.
    wait->begin(read, [this, read, folder] { showFolder(folder, *read->result); });
}

void FolderSaveDialog::showFolder(const QString& folder, const FolderEntries& read)
{
    const QString failure =
        read.error == 0
            ? QString()
            : tr("The folder %1 could not be read: %2")
                  .arg(quotedName(folder),
                       failureReason(systemFailure(folder, FileAction::List, read.error)));
    setStatus(failure);
    // A failed read that still returned entries is shown, with the failure on the status line. One
    // that returned nothing leaves the list and the Look in box as they were.
    if (read.error != 0 && read.folders.isEmpty() && read.files.isEmpty())
        return; // it stays in the folder it showed
    shown = folder;
    entries->setEntries(read);
    lookIn->clear();
    // Look in is refilled with the folder and those on the way up from it, each item holding its
    // raw path under rawRole.
    for (const QString& step : foldersOnTheWayUp(folder))
        lookIn->addItem(style()->standardIcon(QStyle::SP_DirIcon), displayTextInRow(step), step);
    // The root has no parent, so Up is disabled there; goUp checks the same.
    upButton->setEnabled(folder != "/");
}

void FolderSaveDialog::goUp()
{
    // Before any folder has answered, shown is empty and there is nowhere to go up from.
    if (!shown.isEmpty() && shown != "/")
        goTo(parentPath(shown));
}

void FolderSaveDialog::leaveWait()
{
    wait->leave();
    // The wait is left but the shown folder stays; the status names the folder given up on.
    setStatus(busy::notAnsweredMessage(tr("The folder"), waitedFolder));
}

void FolderSaveDialog::sayNotAnswering()
{
    setStatus(tr("The folder %1 does not answer. Choose another folder, or press Esc to stop "
                 "waiting for it.")
                  .arg(quotedName(waitedFolder)));
}

void FolderSaveDialog::save()
{
    const QString typed = typedName();
    // A name typed before any folder has answered is resolved from the root; home is passed for
    // names that lead with ~.
    const QString path = resolveTypedName(shown.isEmpty() ? QString("/") : shown, typed, home);
    // An empty path means there is nothing to save, and the dialog stays as it is.
    if (path.isEmpty())
        return;
    // A trailing slash asks for a folder, so a file of that name is not accepted below.
    const bool wantsFolder = typed.endsWith('/');
    const auto check = jobs::joinOrStart<ChosenKind>(
        "save dialog check\n" + path,
        [path](std::atomic<qsizetype>&) { return checkChosenPath(path); });
    if (!check->started) {
        setStatus(busy::unansweredMessage(busy::Ending::NoThread, tr("The folder"), path));
        return;
    }
    setStatus({});
    // While waiting, the status names the folder the path lies in, since that is what may not
    // answer.
    waitedFolder = parentPath(path);
    wait->begin(check, [this, check, path, wantsFolder] {
        judgeChosen(path, *check->result, wantsFolder);
    });
}

void FolderSaveDialog::judgeChosen(const QString& path, ChosenKind kind, bool wantsFolder)
{
    // Example: the user types sub and sub is a folder. The offered name goes back into the box,
    // and sub is listed instead of saved.
    if (kind == ChosenKind::Folder) {
        offerName(offeredName);
        goTo(path);
    } else if (kind == ChosenKind::NoFolder || wantsFolder) {
        setStatus(tr("The folder %1 does not exist.")
                      .arg(quotedName(wantsFolder ? path : parentPath(path))));
    } else if (kind == ChosenKind::New || replaceAllowed(path)) {
        chosen = path;
        accept();
    }
}

bool FolderSaveDialog::replaceAllowed(const QString& path)
{
    const QString name = path.sliced(path.lastIndexOf('/') + 1);
    const int answer =
        messages.show(tr("%1 already exists.\nDo you want to replace it?").arg(quotedName(name)),
                      MessageBox::YesNo | MessageBox::SecondButtonDefault, title);
    // Focus goes back to the name box, so after a declined replace the name can be changed at
    // once.
    nameBox->setFocus();
    return answer == MessageBox::Yes;
}

void FolderSaveDialog::pickRow(const QModelIndex& index)
{
    // Moving onto a file offers its name. Moving onto a folder leaves the typed name alone.
    if (index.isValid() && !entries->isFolder(index.row()))
        offerName(entries->nameAt(index.row()));
}

void FolderSaveDialog::activateRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString name = entries->nameAt(index.row());
    if (entries->isFolder(index.row())) {
        // Activating a folder enters it. A file is offered and then saved as if its name had been
        // typed.
        goTo(joinPath(shown, name));
        return;
    }
    offerName(name);
    save();
}

void FolderSaveDialog::offerName(const QString& name)
{
    pickedName = name;
    // The box shows display text while pickedName keeps the raw name; typedName() maps back to it
    // while the text is unchanged.
    nameBox->setText(displayTextInRow(name));
    nameBox->selectAll();
}

// The name box shows a name as a row does; while it still shows the name
// offered or picked, that name counts byte for byte.
QString FolderSaveDialog::typedName() const
{
    const QString text = nameBox->text();
    // Example: a name whose display text differs from its bytes. While the box still shows that
    // text, the raw name is returned; after any edit, the typed text is used as it stands.
    return text == displayTextInRow(pickedName) ? pickedName : text;
}

// A path wider than the dialog breaks anywhere rather than widen it.
void FolderSaveDialog::setStatus(const QString& text)
{
    const QFontMetricsF metrics(status->font());
    // Example: at a width of 620, a piece may be up to 496 pixels wide before it is broken.
    const qreal widest = width() * 0.8;
    status->setText(wrappableText(text, [&](QStringView name) {
        return metrics.horizontalAdvance(name.toString()) <= widest;
    }));
    // The accessible name and the announcement get the text without the break points added for
    // display.
    status->setAccessibleName(text);
    status->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        statusSpoken->announce(text);
}

QStringList FolderSaveDialog::patterns() const
{
    const int index = typeBox->currentIndex();
    // With no type chosen, or an index past the filters, the folder is listed with no patterns.
    return index >= 0 && index < filters.size() ? filters[index].patterns : QStringList{};
}

void FolderSaveDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Esc during a wait is handled by the dialog itself. With no wait running, it falls through to
    // QDialog below, which cancels.
    if (key == Qt::Key_Escape && wait->waiting()) {
        // Before its first folder has answered the dialog has nothing to keep
        // showing: Esc then cancels it at once, as it does when nothing waits.
        if (shown.isEmpty()) {
            wait->leave();
            reject();
        } else {
            leaveWait();
        }
        event->accept();
        return;
    }
    // Enter never reaches QDialog, so no default button is pressed behind the user's back; a
    // focused button is clicked instead.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        QWidget* focused = focusWidget();
        if (auto* button = qobject_cast<QAbstractButton*>(focused))
            button->click();
        else if (focused != list && focused != places) // the lists act on Enter themselves
            save();
        return;
    }
    // Other keys go to QDialog, Esc with no wait running included, and there Esc rejects the
    // dialog.
    QDialog::keyPressEvent(event);
}
