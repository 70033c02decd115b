#pragma once

#include "packer/results/PackedResult.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QHash>
#include <QItemSelection>
#include <QList>
#include <QStringList>

class Global;
class QItemSelectionModel;
class QStandardItem;
class SingleTexture;
class SpriteShape;

// The packed sheet as graphics items: the textures side by side in one row, each filled
// with a checkerboard or the background colour, and the sprites that did not fit loose to
// their right. Its selection and the sprite tree's selection are kept in step both ways.
class SpriteSheetScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit SpriteSheetScene(Global* global);
    ~SpriteSheetScene() override;

    void setSelectionModel(QItemSelectionModel* model);
    QItemSelectionModel* selectionModel() const { return m_selectionModel; }
    QStringList selectedSpriteNames() const;

    const QList<SingleTexture*>& textures() const { return m_textures; }
    const QList<SpriteShape*>& looseShapes() const { return m_looseShapes; }
    SpriteShape* shapeForName(const QString& name) const { return m_shapesByName.value(name); }
    QBrush gridBrush() const { return m_gridBrush; }

signals:
    void addFiles(const QStringList& files);

public slots:
    void syncSpriteList(const PackedResult& result);
    // A selection change of the sprite tree.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onSelectionChanged();
    void setBackgroundColor(QRgb color);
    void syncGridColors();
    void selectSpritesByFullName(const QStringList& names);

protected:
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void clearItems();
    QBrush checkerboardBrush();
    QRectF selectSubtree(QStandardItem* item, bool selected);

    Global* m_global;
    QHash<QString, SpriteShape*> m_shapesByName;
    QItemSelectionModel* m_selectionModel = nullptr;
    QList<SingleTexture*> m_textures;
    QList<SpriteShape*> m_looseShapes;
    QBrush m_gridBrush;
    bool m_syncingFromTree = false;
    // The checkerboard and the two colours it was last built from.
    QBrush m_checkerboard;
    QRgb m_brushColor1 = 0;
    QRgb m_brushColor2 = 0;
};
