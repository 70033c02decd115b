/*
 * Draws one sprite of the sheet and reacts to its selection and context menu. updateShape takes
 * image and position from the packed sprite and leaves the drawing to updateSelectionPixmap, which
 * hands either the plain image or a tinted copy to the base class. Selection changes arrive
 * through itemChange, so the tint is computed once per change and not on every repaint.
 */
#include "SpriteShape.h"

#include "gtools/application/RevealInExplorer.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

const QColor SelectionFill(0, 255, 0, 127);
const QColor SelectionOutline(0, 255, 0, 255);

bool hasGui()
{
    // QPixmap needs a QGuiApplication; under a plain QCoreApplication m_image stays null.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

SpriteShape::SpriteShape(QGraphicsItem* parent, const PackedSprite& sprite)
    : QGraphicsPixmapItem(parent)
    , m_sprite(sprite)
{
    updateShape();
    setFlags(ItemIsSelectable);
}

SpriteShape::~SpriteShape()
{
    delete m_contextMenu;
}

QStringList SpriteShape::aliasNames() const
{
    QStringList names;
    for (const PackedSprite& alias : m_sprite.aliases())
        names.append(alias.name());
    return names;
}

void SpriteShape::updateShape()
{
    if (hasGui())
        m_image = QPixmap::fromImage(m_sprite.image());
    setPos(m_sprite.position());
    updateSelectionPixmap();
    setScale(1.0);
    // The marker is a child item, so the check for children keeps a repeated call from stacking a
    // second one.
    if (!m_sprite.aliases().isEmpty() && childItems().isEmpty())
        new QGraphicsPixmapItem(QPixmap(QStringLiteral(":/resources/AliasStack.png")), this);
    setToolTip(toolTipText());
}

QString SpriteShape::toolTipText() const
{
    QStringList names;
    const QString line = QStringLiteral("<b>%1</b><br/>\n");
    names.append(line.arg(fullName().toHtmlEscaped()));
    for (const QString& alias : aliasNames())
        names.append(line.arg(alias.toHtmlEscaped()));
    names.sort();
    const QSize size = m_sprite.size();
    const QPoint position = m_sprite.position();
    return QStringLiteral("%1<br/>\n<table><tr><td>original size</td><td>%2x%3</td></tr>"
                          "<tr><td>rotated</td><td>%4</td></tr>"
                          "<tr><td>pos (abs)</td><td>%5 / %6</td></tr>"
                          "<tr><td>file</td><td>%7</td></tr></table>")
        .arg(names.join(QString()))
        .arg(size.width())
        .arg(size.height())
        .arg(m_sprite.isRotated() ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(position.x())
        .arg(position.y())
        .arg(m_sprite.absoluteFileName().toHtmlEscaped());
}

void SpriteShape::updateSelectionPixmap()
{
    if (!hasGui())
        return;
    if (!isSelected() || m_image.isNull()) {
        setPixmap(m_image);
        return;
    }
    QPixmap selected(m_image.size());
    // The fill goes in first, so the green shows only where the image drawn over it is transparent
    // or translucent.
    selected.fill(SelectionFill);
    QPainter painter(&selected);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawPixmap(0, 0, m_image);
    painter.setPen(SelectionOutline);
    // A one pixel pen also draws on the far edge: for 64x32 a rectangle of 63x31 still touches the
    // last column and row.
    painter.drawRect(0, 0, selected.width() - 1, selected.height() - 1);
    painter.end();
    setPixmap(selected);
}

void SpriteShape::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The base class draws its dashed frame when this flag is set; the option is const, so a copy
    // loses the flag.
    QStyleOptionGraphicsItem unselected(*option);
    unselected.state &= ~QStyle::State_Selected;
    QGraphicsPixmapItem::paint(painter, &unselected, widget);
}

QVariant SpriteShape::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // This change arrives after the switch, so isSelected() already gives the new state.
    if (change == ItemSelectedHasChanged)
        updateSelectionPixmap();
    return QGraphicsPixmapItem::itemChange(change, value);
}

void SpriteShape::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    const QString label = revealInExplorerText();
    if (label.isNull())
        return;
    // popup() returns at once, so the menu has to outlive this call. It has no parent and is
    // deleted by the next menu or the destructor.
    auto* menu = new QMenu;
    connect(menu->addAction(label), &QAction::triggered, this, &SpriteShape::revealInFinder);
    delete m_contextMenu;
    m_contextMenu = menu;
    menu->popup(event->screenPos());
}

void SpriteShape::revealInFinder()
{
    revealInExplorer(nullptr, m_sprite.absoluteFileName());
}
