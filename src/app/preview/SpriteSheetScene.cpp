/*
 * Lays each packing result out as graphics items and mirrors the selection between them and the
 * sprite tree. syncSpriteList deletes the old items, builds new ones, fills m_shapesByName and
 * restores the selection by name. selectionChanged carries tree changes to the shapes through that
 * map, onSelectionChanged carries scene changes to the tree, and m_syncingFromTree keeps the first
 * from triggering the second. The fill behind the textures follows the project settings through
 * syncGridColors.
 */
#include "SpriteSheetScene.h"

#include "app/application/AtlasmithApplication.h"
#include "app/controller/DroppedFiles.h"
#include "app/controller/Global.h"
#include "app/tree/TreeModel.h"
#include "app/viewer/CheckerboardTile.h"
#include "SingleTexture.h"
#include "SpriteShape.h"
#include "settings/Settings.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QItemSelectionModel>
#include <QMimeData>

namespace {

constexpr int Spacing = 20;

} // namespace

SpriteSheetScene::SpriteSheetScene(Global* global)
    : m_global(global)
{
    // A sheet is rebuilt as a whole on every result: keeping a spatial index up to date
    // for thousands of items costs more than it saves.
    setItemIndexMethod(NoIndex);
    syncGridColors();
    if (AtlasmithApplication* application = AtlasmithApplication::instance())
        connect(application, &AtlasmithApplication::syncSettings, this, &SpriteSheetScene::syncGridColors);
    connect(global, &Global::sheetUpdated, this, &SpriteSheetScene::syncSpriteList);
    connect(this, qOverload<>(&QGraphicsScene::selectionChanged), this, &SpriteSheetScene::onSelectionChanged);
}

SpriteSheetScene::~SpriteSheetScene()
{
    // Items go first, while the scene can still take them out without telling anyone.
    blockSignals(true);
    clearItems();
}

void SpriteSheetScene::clearItems()
{
    // The map goes first because it points to the shapes deleted below. Each texture takes its
    // child shapes along; loose shapes have no parent and need their own deletion.
    m_shapesByName.clear();
    qDeleteAll(m_textures);
    m_textures.clear();
    qDeleteAll(m_looseShapes);
    m_looseShapes.clear();
}

void SpriteSheetScene::syncSpriteList(const PackedResult& result)
{
    syncGridColors();
    // Names outlast the rebuild and shapes do not, so they are read before clearItems.
    const QStringList selectedNames = selectedSpriteNames();
    {
        // Deleting selected items would report each one to the tree as unselected.
        const QSignalBlocker blocker(this);
        clearItems();
    }

    // For example, textures of 256x128 and 100x300 land at x 20 and 296, x ends at 416, and the
    // scene becomes 416x340.
    int x = Spacing;
    int maxHeight = 0;
    for (const PackedTexture& texture : result.textures()) {
        auto* item = new SingleTexture(texture);
        item->setBrush(m_gridBrush);
        m_textures.append(item);
        item->setPos(x, Spacing);
        x += texture.size().width() + Spacing;
        maxHeight = qMax(maxHeight, texture.size().height());
        for (SpriteShape* shape : item->shapes()) {
            m_shapesByName.insert(shape->fullName(), shape);
            // Aliases lead to the shared shape, so a selected sprite that became an alias in the
            // new result is still found by its name.
            for (const QString& alias : shape->aliasNames())
                m_shapesByName.insert(alias, shape);
        }
        addItem(item);
    }
    for (const PackedSprite& sprite : result.notPacked()) {
        auto* shape = new SpriteShape(nullptr, sprite);
        m_looseShapes.append(shape);
        addItem(shape);
        shape->setPos(x, 0);
        x += sprite.packedSize().width() + Spacing;
        maxHeight = qMax(maxHeight, sprite.packedSize().height());
    }
    setSceneRect(0, 0, x, maxHeight + 2 * Spacing);
    {
        // Restored quietly and handed to the tree once: handing each sprite over as it is
        // selected would rebuild the tree's selection once per selected sprite.
        const QSignalBlocker blocker(this);
        selectSpritesByFullName(selectedNames);
    }
    // The signal needs its qualified name because this class declares a selectionChanged of its
    // own, which hides the one of the base class.
    if (!selectedItems().isEmpty())
        emit QGraphicsScene::selectionChanged();
}

QStringList SpriteSheetScene::selectedSpriteNames() const
{
    QStringList names;
    for (QGraphicsItem* item : selectedItems()) {
        if (auto* shape = dynamic_cast<SpriteShape*>(item))
            names.append(shape->fullName());
    }
    return names;
}

void SpriteSheetScene::selectSpritesByFullName(const QStringList& names)
{
    for (const QString& name : names) {
        if (SpriteShape* shape = m_shapesByName.value(name))
            shape->setSelected(true);
    }
}

void SpriteSheetScene::setSelectionModel(QItemSelectionModel* model)
{
    if (m_selectionModel)
        disconnect(m_selectionModel, nullptr, this, nullptr);
    m_selectionModel = model;
    if (model) {
        connect(model, &QItemSelectionModel::selectionChanged, this,
                qOverload<const QItemSelection&, const QItemSelection&>(&SpriteSheetScene::selectionChanged));
    }
}

void SpriteSheetScene::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    TreeModel* model = m_global->treeModel();
    if (!model)
        return;
    // setSelected reports back at once through onSelectionChanged, which would otherwise clear the
    // tree's selection in the middle of this change.
    m_syncingFromTree = true;
    // Deselecting comes first: when the selection moves from one alias to another, both names lead
    // to the same shape, which has to end up selected.
    for (const QModelIndex& index : deselected.indexes())
        selectSubtree(model->itemFromIndex(index), false);
    QRectF visible;
    for (const QModelIndex& index : selected.indexes())
        visible |= selectSubtree(model->itemFromIndex(index), true);
    if (visible.width() > 0 && visible.height() > 0) {
        for (QGraphicsView* view : views())
            view->ensureVisible(visible, 50, 50);
    }
    m_syncingFromTree = false;
}

// Applies the state to the item and everything below it, so a parent item selects all its sprites.
// Returns the united scene area of the shapes found, or an empty rectangle when there is none.
QRectF SpriteSheetScene::selectSubtree(QStandardItem* item, bool selected)
{
    if (!item)
        return QRectF();
    QRectF area;
    const QString name = item->data(TreeModel::SpriteNameRole).toString();
    if (SpriteShape* shape = m_shapesByName.value(name)) {
        shape->setSelected(selected);
        area = shape->sceneBoundingRect();
    }
    for (int row = 0; row < item->rowCount(); ++row)
        area |= selectSubtree(item->child(row, 0), selected);
    return area;
}

void SpriteSheetScene::onSelectionChanged()
{
    TreeModel* model = m_global->treeModel();
    if (m_syncingFromTree || !model || !m_selectionModel)
        return;
    // Collected in full before the tree is touched: clearing the tree comes back through
    // selectionChanged and deselects the shapes, and the select call below then selects them
    // again.
    QItemSelection selection;
    for (const QString& name : selectedSpriteNames()) {
        if (QStandardItem* item = model->itemForName(name))
            selection.select(item->index(), item->index());
    }
    m_selectionModel->clearSelection();
    m_selectionModel->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Current);
}

// The passed colour is not used; the settings are read instead and must already hold the new one.
void SpriteSheetScene::setBackgroundColor(QRgb)
{
    syncGridColors();
}

void SpriteSheetScene::syncGridColors()
{
    const Settings* settings = m_global->settings();
    const SettingsBase::OutputFormat format = settings ? settings->outputFormat() : SettingsBase::RGBA8888;
    const QRgb background = settings ? settings->backgroundColor() : 0;
    // A background that is not fully transparent is shown opaque: 0x80FF0000 becomes 0xFFFF0000.
    // RGB565 and RGB888 have no alpha, so they get a plain fill even for a background of 0, which
    // turns black.
    if (format == SettingsBase::ALPHA)
        m_gridBrush = QBrush(Qt::black);
    else if (qAlpha(background) != 0 || format == SettingsBase::RGB565 || format == SettingsBase::RGB888)
        m_gridBrush = QBrush(QColor::fromRgb(background | 0xFF000000));
    else
        m_gridBrush = checkerboardBrush();
    for (SingleTexture* texture : qAsConst(m_textures))
        texture->setBrush(m_gridBrush);
}

QBrush SpriteSheetScene::checkerboardBrush()
{
    const QRgb color1 = CheckerboardTile::firstGridColor();
    const QRgb color2 = CheckerboardTile::secondGridColor();
    // A default QBrush has the style NoBrush, so the first call builds the tile whatever the two
    // colours are.
    if (m_checkerboard.style() == Qt::NoBrush || color1 != m_brushColor1 || color2 != m_brushColor2) {
        m_brushColor1 = color1;
        m_brushColor2 = color2;
        m_checkerboard = QBrush(CheckerboardTile::create(color1, color2));
    }
    return m_checkerboard;
}

void SpriteSheetScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // Accepting the move is what lets a drop follow; the base class would ignore it when no item
    // takes drops.
    if (!event->mimeData()->hasUrls())
        return;
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void SpriteSheetScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    const QStringList files = droppedLocalFiles(event->mimeData());
    if (!files.isEmpty())
        emit addFiles(files);
    event->acceptProposedAction();
}
