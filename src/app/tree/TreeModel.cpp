/*
 * Mirrors the engine's sprite tree in Qt items for the views, and turns deletions and dropped
 * files into signals. A sync starts at the root and goes down branch by branch: rows are matched
 * by display name, reused or appended, filled from their node, and those left without a node are
 * removed last. The same walk refills the name lookup, whose pointers belong to the model's items
 * and are of use only while those rows exist. Removal works from the roles the sync stored in the
 * items, not from the engine's nodes.
 */
#include "TreeModel.h"

#include "app/controller/DroppedFiles.h"
#include "packer/tree/SpriteBranchNode.h"
#include "packer/tree/SpriteFileTreeModel.h"
#include "packer/tree/SpriteTreeNode.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPixmap>
#include <QSet>

namespace {

const QString UriListMimeType = QStringLiteral("text/uri-list");

// Where a node's icon image was last taken from, so that an unchanged icon is not
// turned into a new pixmap on every sync.
constexpr int IconKeyRole = Qt::UserRole + 10;

// Writes a value only when it differs, so that unchanged rows send no change signals.
void setDataIfChanged(QStandardItem* item, const QVariant& value, int role)
{
    if (item->data(role) != value)
        item->setData(value, role);
}

QIcon errorIcon()
{
    // Built on the first call, not at program start, because a pixmap needs the application object
    // to exist.
    static const QIcon icon(QStringLiteral(":/resources/error.png"));
    return icon;
}

} // namespace

TreeModel::TreeModel(Settings* settings)
    : m_settings(settings)
{
}

QStandardItem* TreeModel::itemForName(const QString& name) const
{
    return m_itemsByName.value(name);
}

void TreeModel::syncSpriteList(SpriteFileTreeModel* model)
{
    // Emptied first, since rows removed below take their items with them. A null model leaves the
    // rows as they are, but each name lookup then gives null.
    m_itemsByName.clear();
    if (model)
        syncBranch(model->root(), invisibleRootItem());
}

void TreeModel::syncBranch(const SpriteBranchNode* node, QStandardItem* item)
{
    const QList<SpriteTreeNode*> children = node->children();
    // Room for the present rows plus one new row per child, so that keep[row] stays in range after
    // appending: 3 rows and 2 children give 5 flags.
    QVector<bool> keep(item->rowCount() + children.size(), false);
    // The first row showing each display name; a folder may hold thousands of sprites.
    QHash<QString, int> rowsByText;
    rowsByText.reserve(item->rowCount());
    // Runs upwards so that, of two rows with the same text, the upper one is inserted last and
    // wins.
    for (int row = item->rowCount() - 1; row >= 0; --row)
        rowsByText.insert(item->child(row)->text(), row);
    for (const SpriteTreeNode* child : children) {
        int row = rowsByText.value(child->displayName(), -1);
        if (row < 0) {
            auto* newItem = new QStandardItem(child->displayName());
            newItem->setEditable(false);
            row = item->rowCount();
            item->appendRow(newItem);
            rowsByText.insert(child->displayName(), row);
        }
        QStandardItem* childItem = item->child(row);
        syncItem(child, childItem);
        m_itemsByName.insert(child->name(), childItem);
        keep[row] = true;
        if (const auto* branch = dynamic_cast<const SpriteBranchNode*>(child))
            syncBranch(branch, childItem);
    }
    // Runs from the bottom, so that a removal does not shift the rows whose flags are still to be
    // read.
    for (int row = item->rowCount() - 1; row >= 0; --row) {
        if (!keep[row])
            item->removeRow(row);
    }
}

void TreeModel::syncItem(const SpriteTreeNode* node, QStandardItem* item)
{
    const QString& message = node->errorMessage();
    const bool failed = !message.isEmpty();
    setDataIfChanged(item, QBrush(failed ? Qt::red : Qt::black), Qt::ForegroundRole);
    setDataIfChanged(item, failed ? message : QString(), Qt::ToolTipRole);
    if (failed) {
        // -1 marks the error icon in the role that otherwise holds an image's cache key, so a
        // change from failed to readable or back is noticed.
        if (item->data(IconKeyRole) != QVariant(-1)) {
            item->setIcon(errorIcon());
            item->setData(-1, IconKeyRole);
        }
    } else {
        const QImage icon = node->icon();
        if (item->data(IconKeyRole) != QVariant(icon.cacheKey())) {
            item->setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
            item->setData(icon.cacheKey(), IconKeyRole);
        }
    }
    setDataIfChanged(item, failed ? QVariant(message) : QVariant(QString()), ErrorMessageRole);
    setDataIfChanged(item, node->name(), SpriteNameRole);
    setDataIfChanged(item, node->isInFileList(), RemovableRole);
    setDataIfChanged(item, node->absoluteFileName(), FilePathRole);
}

QStringList TreeModel::removeSelection(QItemSelectionModel* selection)
{
    if (!selection)
        return QStringList();
    const QModelIndexList selected = selection->selectedIndexes();
    const QSet<QPersistentModelIndex> selectedSet(selected.cbegin(), selected.cend());
    QStringList removable;
    QStringList notRemovable;
    for (const QModelIndex& index : selected) {
        bool insideSelectedBranch = false;
        // Climbs to the top level. With a folder and a sprite in it both selected, only the folder
        // is reported, as it already covers the sprite.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            if (selectedSet.contains(parent)) {
                insideSelectedBranch = true;
                break;
            }
        }
        if (insideSelectedBranch)
            continue;
        if (index.data(RemovableRole).toBool())
            removable.append(index.data(FilePathRole).toString());
        else
            notRemovable.append(index.data(Qt::DisplayRole).toString());
    }
    // Sent after the loop, when the indexes are no longer needed, because a connected slot may
    // change the rows.
    if (!removable.isEmpty())
        emit removeFiles(removable);
    return notRemovable;
}

QStringList TreeModel::mimeTypes() const
{
    return {UriListMimeType};
}

Qt::DropActions TreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

bool TreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int column,
                             const QModelIndex&)
{
    if (action == Qt::IgnoreAction)
        return true;
    // Column -1, which Qt passes for a drop onto an item or empty space, is let through. Row and
    // parent are ignored: the place of the drop does not matter.
    if (column > 0 || !data || !data->hasUrls())
        return false;
    const QStringList files = droppedLocalFiles(data);
    if (!files.isEmpty())
        emit addFiles(files);
    return true;
}
