/*
 * Appends the file key of each image leaf to one text.
 */
#include "SpriteHashVisitor.h"

#include "SpriteTreeNode.h"

void SpriteHashVisitor::visit(SpriteTreeNode* node)
{
    text += node->fileData().key() + QLatin1Char('\n');
}
