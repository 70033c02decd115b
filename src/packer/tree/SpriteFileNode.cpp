#include "SpriteFileNode.h"

#include "imagelib/ImageLoader.h"
#include "SpriteTreeVisitor.h"

void SpriteFileNode::accept(SpriteTreeVisitor* visitor)
{
    visitor->visit(this);
}

void SpriteFileNode::load()
{
    FileData data = fileData();
    if (!data.update()) {
        setChanged(false);
        return;
    }
    const QImage image = QtUniversalImageLoader::ImageLoader::instance()->load(absoluteFileName());
    if (image.isNull())
        setError(Failure, QStringLiteral("Failed to load image: %1").arg(absoluteFileName()));
    setImage(image);
}
