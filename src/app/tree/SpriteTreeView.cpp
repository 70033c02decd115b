/*
 * Shows the tree model of Global under a header button that folds the tree away. The constructor
 * builds the widgets and then follows Global: treeModelChanged swaps the model, and
 * treeModelUpdated leads to expandErrorNodes, which sorts new rows and opens branches. Selecting
 * an item, here or through a selection model shared with another view, opens the branches above it
 * and scrolls to it. m_contextItem points into the model without owning the item, so it is cleared
 * whenever the model is replaced or rows are about to go.
 */
#include "SpriteTreeView.h"

#include "app/controller/Global.h"
#include "gtools/application/RevealInExplorer.h"
#include "RemovalWarning.h"
#include "TreeModel.h"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const char* const HeaderStyleSheet =
    "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(237, 237, 237, 255), stop:1 rgba(200, 200, 200, 255));\n"
    "border: 1px solid rgba(0,0,0,0);\n"
    "border-bottom: 1px solid rgba(176,176,176,255);\n"
    "border-top: 1px solid rgba(249,249,249,255);\n"
    "text-align: left;\n"
    "padding-top: 2px;\n"
    "padding-bottom: 2px;\n"
    "padding-left: 8px;\n"
    "image: url(branch-closed.png);";

// The layout installs itself on the widget, so callers add their children through layout().
QWidget* layoutHolder(const QString& objectName, QWidget* parent, const QString& layoutName)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(objectName);
    auto* layout = new QVBoxLayout(widget);
    layout->setObjectName(layoutName);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

SpriteTreeView::SpriteTreeView(Global* global, QWidget* parent)
    : QDockWidget(parent)
    , m_global(global)
{
    // Named before the form is set up, so that saved window states find the dock.
    setObjectName(QStringLiteral("Sprites"));
    setWindowTitle(tr("Sprites"));
    setFeatures(DockWidgetMovable | DockWidgetFloatable);
    setupUi();
    m_treeView->setSortingEnabled(true);
    m_treeView->sortByColumn(0, Qt::AscendingOrder);

    connect(m_treeView, &QTreeView::customContextMenuRequested, this, &SpriteTreeView::showContextMenu);
    // The view emits customContextMenuRequested only under this policy.
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(global, &Global::treeModelChanged, this, &SpriteTreeView::setTreeModel);
    // The signal tells only of later changes, so the model that exists now is fetched once by
    // hand.
    setTreeModel(global->treeModel());
    connect(global, &Global::treeModelUpdated, this, &SpriteTreeView::expandErrorNodes);

    const QString revealText = revealInExplorerText();
    // With a null text no menu is made; m_contextMenu then stays null, which is why its users test
    // it first.
    if (!revealText.isNull()) {
        m_contextMenu = new QMenu(this);
        connect(m_contextMenu->addAction(revealText), &QAction::triggered, this,
                &SpriteTreeView::revealInFinder);
    }
}

void SpriteTreeView::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SpriteTreeView"));
    resize(256, 857);
    QWidget* contents = layoutHolder(QStringLiteral("dockWidgetContents"), this, QStringLiteral("verticalLayout_2"));
    QWidget* holder = layoutHolder(QStringLiteral("widget"), contents, QStringLiteral("verticalLayout"));
    contents->layout()->addWidget(holder);

    m_collapseButton = new QPushButton(holder);
    m_collapseButton->setObjectName(QStringLiteral("spriteTreeViewCollapse"));
    m_collapseButton->setCheckable(true);
    m_collapseButton->setChecked(true);
    m_collapseButton->setFlat(true);
    m_collapseButton->setAutoDefault(false);
    m_collapseButton->setDefault(false);
    m_collapseButton->setFocusPolicy(Qt::NoFocus);
    QIcon arrows;
    arrows.addFile(QStringLiteral(":/resources/right-arrow.png"), QSize(), QIcon::Normal, QIcon::Off);
    arrows.addFile(QStringLiteral(":/resources/down-arrow.png"), QSize(), QIcon::Normal, QIcon::On);
    m_collapseButton->setIcon(arrows);
    m_collapseButton->setStyleSheet(QLatin1String(HeaderStyleSheet));
    m_collapseButton->setText(tr("Sprites"));
    holder->layout()->addWidget(m_collapseButton);

    m_treeView = new QTreeView(holder);
    m_treeView->setObjectName(QStringLiteral("spriteTreeView"));
    m_treeView->setAcceptDrops(true);
    // Items can be dropped on the tree but not dragged out of it.
    m_treeView->setDragDropMode(QAbstractItemView::DropOnly);
    m_treeView->setFrameShape(QFrame::NoFrame);
    m_treeView->setFrameShadow(QFrame::Plain);
    m_treeView->setLineWidth(0);
    m_treeView->setMidLineWidth(0);
    m_treeView->setHeaderHidden(true);
    holder->layout()->addWidget(m_treeView);

    setWidget(contents);
    // Connects the header button to on_spriteTreeViewCollapse_clicked by its object name, so the
    // two names must change together.
    QMetaObject::connectSlotsByName(this);
}

void SpriteTreeView::setTreeModel(TreeModel* treeModel)
{
    // The remembered item belongs to the model being replaced, and an open menu would still refer
    // to it.
    m_contextItem = nullptr;
    if (m_contextMenu)
        m_contextMenu->hide();
    // The view makes itself a new selection model here, so a shared one has to be passed to
    // setSelectionModel again afterwards.
    m_treeView->setModel(treeModel);
    if (!treeModel)
        return;
    m_treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // These signals come while the items still exist, so m_contextItem is cleared before it can
    // dangle. Any removal closes the menu, even one of other rows.
    connect(treeModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &SpriteTreeView::removeMenu);
    connect(treeModel, &QAbstractItemModel::columnsAboutToBeRemoved, this, &SpriteTreeView::removeMenu);
    // Only noted here; expandErrorNodes sorts once for however many rows have come in.
    connect(treeModel, &QAbstractItemModel::rowsInserted, this, [this] { m_unsorted = true; });
}

void SpriteTreeView::setSelectionModel(QItemSelectionModel* selection)
{
    // Qt refuses a selection model that works on a different model than the view, so setTreeModel
    // must come first.
    m_treeView->setSelectionModel(selection);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &SpriteTreeView::selectionChanged);
}

QItemSelectionModel* SpriteTreeView::selectionModel() const
{
    return m_treeView->selectionModel();
}

void SpriteTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    for (const QModelIndex& index : selected.indexes()) {
        // Only the branches above the selected item are opened, not the item itself; a top-level
        // item has none.
        if (index.parent().isValid())
            expandWithAncestors(index.parent());
        m_treeView->scrollTo(index, QAbstractItemView::EnsureVisible);
    }
}

void SpriteTreeView::expandWithAncestors(const QModelIndex& index)
{
    // Goes up first and expands on the way back, outermost branch first: for c inside b inside a,
    // the call with b opens a, then b.
    if (index.parent().isValid())
        expandWithAncestors(index.parent());
    m_treeView->expand(index);
}

void SpriteTreeView::expandErrorNodes()
{
    TreeModel* model = m_global->treeModel();
    if (!model)
        return;
    // Rows of new sprites are appended; the tree lists them in order of their names.
    if (m_unsorted)
        m_treeView->sortByColumn(0, m_treeView->header()->sortIndicatorOrder());
    m_unsorted = false;
    QStandardItem* root = model->invisibleRootItem();
    expandProblemBranches(root);
    // Top-level entries are opened whether they hold problems or not; deeper ones only when
    // expandProblemBranches finds something below them.
    for (int row = 0; row < root->rowCount(); ++row)
        m_treeView->expand(root->child(row)->index());
}

// Tells whether anything below the item has an error message; the item's own message is left to
// the caller. A folder with one faulty sprite is opened, while the sprite itself is not.
bool SpriteTreeView::expandProblemBranches(QStandardItem* item)
{
    bool problemBelow = false;
    for (int row = 0; row < item->rowCount(); ++row) {
        QStandardItem* child = item->child(row);
        const bool childProblem = !child->data(TreeModel::ErrorMessageRole).toString().isEmpty();
        // The recursive call must stand first: after a true operand, || would skip it and leave
        // the branches below this child closed.
        problemBelow = expandProblemBranches(child) || childProblem || problemBelow;
    }
    // The invisible root has no valid index and can't be expanded.
    if (problemBelow && item->index().isValid())
        m_treeView->expand(item->index());
    return problemBelow;
}

void SpriteTreeView::showContextMenu(const QPoint& position)
{
    const QModelIndex index = m_treeView->indexAt(position);
    auto* model = qobject_cast<QStandardItemModel*>(m_treeView->model());
    // A click on the empty area below the rows gives an invalid index and opens nothing.
    if (!index.isValid() || !model || !m_contextMenu)
        return;
    // popup returns at once and the action fires later, so the item is stored for revealInFinder
    // before the menu opens.
    m_contextItem = model->itemFromIndex(index);
    m_contextMenu->popup(m_treeView->viewport()->mapToGlobal(position));
}

void SpriteTreeView::revealInFinder()
{
    if (m_contextItem)
        revealInExplorer(this, m_contextItem->data(TreeModel::FilePathRole).toString());
}

void SpriteTreeView::removeMenu()
{
    m_contextItem = nullptr;
    if (m_contextMenu)
        m_contextMenu->hide();
}

void SpriteTreeView::on_spriteTreeViewCollapse_clicked(bool checked)
{
    // Only the tree is hidden; the header button stays, so that a second click can bring it back.
    m_treeView->setVisible(checked);
}

void SpriteTreeView::keyReleaseEvent(QKeyEvent* event)
{
    // Other keys go on to the base class; the removal keys end here, even when there is no model.
    if (!isRemovalKey(event)) {
        QDockWidget::keyReleaseEvent(event);
        return;
    }
    // removeSelection returns the names that the warning lists; when there are none, no message
    // appears.
    if (TreeModel* model = m_global->treeModel())
        showRemovalWarning(this, model->removeSelection(selectionModel()));
}
