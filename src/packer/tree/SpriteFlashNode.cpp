/*
 * Keeps the list of a movie's frames in step with a frame count and passes the seen mark down to
 * them.
 */
#include "SpriteFlashNode.h"

#include "SpriteReferenceNodeFlash.h"
#include "SpriteTreeVisitor.h"

void SpriteFlashNode::accept(SpriteTreeVisitor* visitor)
{
    visitor->visit(this);
}

void SpriteFlashNode::setSeen(bool seen)
{
    SpriteBranchNode::setSeen(seen);
    for (SpriteTreeNode* frame : qAsConst(m_children))
        frame->setSeen(seen);
}

QImage SpriteFlashNode::icon() const
{
    static const QImage flash(QStringLiteral(":resources/Flash.png"));
    return flash;
}

void SpriteFlashNode::resizeFrames(int count)
{
    while (m_children.size() > std::max(count, 0))
        delete m_children.takeLast();
    // Numbers start at 0 and equal the child index: with 12 frames present, the next one is 0012.
    while (m_children.size() < count) {
        const QString number = QStringLiteral("%1").arg(m_children.size(), 4, 10, QLatin1Char('0'));
        m_children.append(new SpriteReferenceNodeFlash(name() + QLatin1Char('/') + number, number, fileData()));
    }
    childrenChanged();
}
