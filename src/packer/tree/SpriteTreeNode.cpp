/*
 * Holds the state that tree nodes share and ranks their errors by class.
 */
#include "SpriteTreeNode.h"

#include "SpriteTreeVisitor.h"

SpriteTreeNode::SpriteTreeNode(const QString& name, const QString& displayName, const FileData& fileData)
    : m_name(name)
    , m_fileData(fileData)
    , m_displayName(displayName)
{
}

SpriteTreeNode::~SpriteTreeNode() = default;

// The static type of this selects the visit() overload, so a subclass with an overload of its own
// needs its own accept().
void SpriteTreeNode::accept(SpriteTreeVisitor* visitor)
{
    visitor->visit(this);
}

void SpriteTreeNode::setSeen(bool seen)
{
    m_seen = seen;
}

QString SpriteTreeNode::absoluteFileName() const
{
    return m_fileData.absoluteFileName();
}

QImage SpriteTreeNode::icon() const
{
    return QImage();
}

void SpriteTreeNode::setError(ErrorClass errorClass, const QString& message)
{
    if (errorClass <= m_errorClass)
        return;
    m_errorClass = errorClass;
    m_errorMessage = message;
}

void SpriteTreeNode::clearError(ErrorClass errorClass)
{
    // A warning replaced by a failure is gone: clearing the failure leaves None.
    if (m_errorClass != errorClass)
        return;
    m_errorClass = None;
    m_errorMessage.clear();
}
