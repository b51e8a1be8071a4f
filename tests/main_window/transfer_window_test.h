#pragma once

#include "main_window/directory_transfer.h"
#include "tests/support/scripted_dialogs.h"

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class DirectoryTree;
class DirectoryTreeModel;
class QAction;

// The main window over a small tree, made afresh for each test function:
//   start/            the working directory
//   start/docs/       a.txt b.txt c.TXT d.text e.tx txt .hidden caf\xe9.txt sub/
//   start/empty/
class TransferWindowTest : public QObject {
    Q_OBJECT

protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    template <typename Control> Control* control(const char* name) const
    {
        auto* found = window->findChild<Control*>(name);
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

    QAction* menuCommand(const char* name) const;

    // A point on the row's name: its rectangle runs on to the end of the
    // column, which may lie beyond the view.
    static QPoint onName(const DirectoryTree* tree, const QModelIndex& index);

    QString many() const { return start + "/many"; }

    // Files named so that their display order is their creation order.
    QStringList createManyFiles(int count);

    DirectoryTreeModel& treeModel();

    void clickDirectory(const QString& path);
    // A click on a row the tree shows already.
    void clickRow(const QModelIndex& index);

    QString originalDirectory;
    std::optional<QTemporaryDir> root;
    QString start;
    QString docs;
    std::optional<ScriptedMessageBox> messages;
    std::optional<ScriptedSaveDialog> dialog;
    std::optional<DirectoryTransfer> window;
};
