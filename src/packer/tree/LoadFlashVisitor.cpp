#include "LoadFlashVisitor.h"

#include "SpriteFlashNode.h"

LoadFlashVisitor::LoadFlashVisitor(QObject* parent)
    : QObject(parent)
{
}

void LoadFlashVisitor::visit(SpriteFlashNode* node)
{
    FileData data = node->fileData();
    if (!data.update())
        return;
    // Movies are recognised, but this build has no frame renderer yet: the movie fails
    // like one the renderer cannot load, and contributes no sprite.
    node->setError(SpriteTreeNode::Failure,
                   QStringLiteral("%1: Flash movies cannot be imported by this version").arg(node->absoluteFileName()));
    node->resizeFrames(-1);
}
