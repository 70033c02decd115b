/*
 * Routes a tree walk to the visitor's overload for movie frames.
 */
#include "SpriteReferenceNodeFlash.h"

#include "SpriteTreeVisitor.h"

void SpriteReferenceNodeFlash::accept(SpriteTreeVisitor* visitor)
{
    visitor->visit(this);
}
