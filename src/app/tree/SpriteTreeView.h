#pragma once

#include <QDockWidget>
#include <QItemSelection>

class Global;
class QMenu;
class QPushButton;
class QStandardItem;
class QTreeView;
class TreeModel;

// The dock that lists the project's sprites as a tree: entries of the file list, the
// sprites of smart folders and the frames of Flash movies, problems in red. It opens the
// branches that hold problems, reveals what is selected on the sheet, removes the
// selected entries on Delete and shows an item in the file manager.
class SpriteTreeView : public QDockWidget
{
    Q_OBJECT

public:
    SpriteTreeView(Global* global, QWidget* parent = nullptr);

    void setSelectionModel(QItemSelectionModel* selection);
    QItemSelectionModel* selectionModel() const;
    QTreeView* treeView() const { return m_treeView; }
    QPushButton* collapseButton() const { return m_collapseButton; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QStandardItem* contextItem() const { return m_contextItem; }

public slots:
    void setTreeModel(TreeModel* treeModel);
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void expandErrorNodes();
    void showContextMenu(const QPoint& position);
    void revealInFinder();
    void removeMenu();
    void on_spriteTreeViewCollapse_clicked(bool checked);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void setupUi();
    bool expandProblemBranches(QStandardItem* item);
    void expandWithAncestors(const QModelIndex& index);

    Global* m_global;
    QPushButton* m_collapseButton = nullptr;
    QTreeView* m_treeView = nullptr;
    QMenu* m_contextMenu = nullptr;
    QStandardItem* m_contextItem = nullptr;
    // New rows arrived since the tree was last put in order.
    bool m_unsorted = false;
};
