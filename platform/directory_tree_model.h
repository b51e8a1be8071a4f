#pragma once

#include <QAbstractItemModel>

#include <memory>
#include <vector>

// The directory tree from the file system root, read lazily and synchronously:
// a directory's subdirectories are read when it is first expanded. Dot
// directories are left out, except those on the way to the focus directory.
class DirectoryTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit DirectoryTreeModel(QObject* parent = nullptr);
    ~DirectoryTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;

    QString pathOf(const QModelIndex& index) const;
    // Forgets everything read and starts again, keeping the dot directories on
    // the way to focus visible.
    void reset(const QString& focus);
    // The index of the directory at path, reading the directories on the way;
    // the nearest existing ancestor when it is gone.
    QModelIndex indexForPath(const QString& path);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    void load(Node* node);

    std::unique_ptr<Node> invisibleRoot;
    QString focusPath;
};
