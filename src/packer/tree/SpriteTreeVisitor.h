#pragma once

class SpriteTreeNode;
class SpriteImageNode;
class SpriteFileNode;
class SpriteReferenceNodeFlash;
class SpriteBranchNode;
class SpriteFolderNode;
class SpriteFlashNode;

// Walks the sprite source tree depth first in child order. Each node calls the
// operation of its own class; by default the specific operations fall back to the
// general ones and branches visit their children.
class SpriteTreeVisitor
{
public:
    virtual void visit(SpriteTreeNode* node);
    virtual void visit(SpriteImageNode* node);
    virtual void visit(SpriteFileNode* node);
    virtual void visit(SpriteReferenceNodeFlash* node);
    virtual void visit(SpriteBranchNode* node);
    virtual void visit(SpriteFolderNode* node);
    virtual void visit(SpriteFlashNode* node);

protected:
    ~SpriteTreeVisitor() = default;
};
