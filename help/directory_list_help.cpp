#include "help/directory_list_help.h"

#include "help/help_text.h"
#include "platform/app_icon.h"
#include "platform/clickable_label.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/list_box.h"
#include "platform/message_box.h"

DirectoryListHelp::DirectoryListHelp(std::function<QString()> baseDirectory, MessageBox& messages,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , baseDirectory(std::move(baseDirectory))
    , messages(messages)
{
    setObjectName("DirectoryListHelp");
    setWindowTitle("Directory Transfer Help");
    setWindowIcon(appIcon());
    setFixedSize(twipsSize(9870, 5505));
    setFont(designFont());

    lstHelp = placeControl<ListBox>(this, "lstHelp", {240, 480, 9375, 4545});
    lstHelp->setFont(fixedPitchFont());
    lstHelp->setAccessibleName(windowTitle());

    EditHelp = placeControl<ClickableLabel>(this, "EditHelp", {240, 5160, 855, 255}, "Edit Help");
    EditHelp->setAlignment(Qt::AlignCenter);
    EditHelp->setAutoFillBackground(true);
    QPalette colours = EditHelp->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, Qt::white);
    EditHelp->setPalette(colours);
    QFont bold = designFont();
    bold.setBold(true);
    EditHelp->setFont(bold);
    connect(EditHelp, &ClickableLabel::clicked, this, &DirectoryListHelp::editRequested);

    setTabOrder(lstHelp, EditHelp);
}

void DirectoryListHelp::activate()
{
    lstHelp->clear();
    HelpTextLoad loaded = readHelpLines(helpFilePath(baseDirectory()));
    lstHelp->addItems(loaded.lines);
    if (loaded.refused())
        messages.show(loaded.problem);
}
