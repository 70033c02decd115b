#pragma once

#include "packer/results/PackedSprite.h"

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QPixmap>
#include <QStringList>

class QMenu;

// One placed sprite on the sheet: its processed image at its place in the texture,
// tinted green while selected, with an alias marker when identical sprites share it.
class SpriteShape : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT

public:
    SpriteShape(QGraphicsItem* parent, const PackedSprite& sprite);
    ~SpriteShape() override;

    QString fullName() const { return m_sprite.name(); }
    QStringList aliasNames() const;
    const PackedSprite& sprite() const { return m_sprite; }

public slots:
    void updateShape();
    void revealInFinder();

    // The selection shows in the pixmap itself, without the dashed frame of plain items.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    void updateSelectionPixmap();
    QString toolTipText() const;

    PackedSprite m_sprite;
    QPixmap m_image;
    QMenu* m_contextMenu = nullptr;
};
