#include "SpriteFileNode.h"

#include "imagelib/ImageLoader.h"
#include "SpriteTreeVisitor.h"

void SpriteFileNode::accept(SpriteTreeVisitor* visitor)
{
    visitor->visit(this);
}

bool SpriteFileNode::refreshFileStatus()
{
    FileData data = fileData(); // shares the node's record
    if (data.update())
        return true;
    setChanged(false);
    return false;
}

void SpriteFileNode::readImage()
{
    using QtUniversalImageLoader::ImageLoader;
    QImage image = ImageLoader::instance()->load(absoluteFileName());
    if (image.isNull()) {
        QString message = QStringLiteral("Failed to load image: %1").arg(absoluteFileName());
        // The codec's own words (libpng's, a refused size), read on the loading thread.
        const QString reason = fileData().fileSize() < 0 ? QStringLiteral("no such file") : ImageLoader::lastFailureReason();
        if (!reason.isEmpty())
            message += QStringLiteral(" (%1)").arg(reason);
        setError(Failure, message);
    } else {
        // A file repaired since its last load is no failure any more.
        clearError(Failure);
    }
    setImage(std::move(image));
}
