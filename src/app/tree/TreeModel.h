#pragma once

#include <QHash>
#include <QStandardItemModel>
#include <QStringList>

class QItemSelectionModel;
class QStandardItem;
class Settings;
class SpriteBranchNode;
class SpriteFileTreeModel;
class SpriteTreeNode;

// The GUI's mirror of the engine's sprite tree: one row per file-list entry, with the
// sprites of smart folders and the frames of Flash movies below them. Rows follow the
// nodes by display name, so a view keeps its expansion and selection across updates.
// Dropped files and removals leave the model as requests to the controller.
class TreeModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Role
    {
        ErrorMessageRole = Qt::UserRole,
        SpriteNameRole = Qt::UserRole + 1,
        RemovableRole = Qt::UserRole + 2,
        FilePathRole = Qt::UserRole + 3
    };

    explicit TreeModel(Settings* settings);

    void setSettings(Settings* settings) { m_settings = settings; }
    Settings* settings() const { return m_settings; }

    // The item of the sprite so named at the last sync, or null.
    QStandardItem* itemForName(const QString& name) const;
    // Asks to remove the selected file-list entries (a selected folder stands for all
    // below it); returns the names of selected items that cannot be removed.
    QStringList removeSelection(QItemSelectionModel* selection);

    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void addFiles(const QStringList& fileList);
    void removeFiles(const QStringList& fileList);

public slots:
    // The caller holds the engine tree's lock.
    void syncSpriteList(SpriteFileTreeModel* model);

private:
    void syncBranch(const SpriteBranchNode* node, QStandardItem* item);
    void syncItem(const SpriteTreeNode* node, QStandardItem* item);

    QHash<QString, QStandardItem*> m_itemsByName;
    Settings* m_settings;
};
