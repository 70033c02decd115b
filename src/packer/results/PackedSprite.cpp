/*
 * Describes a sprite's place in a texture and derives from it the rectangles, texture coordinates
 * and turned image that readers ask for. Sizes and the cached image are stored unrotated; the
 * rotated flag is applied only when image(), rotatedFrame() or uvRect() is called. Setters write
 * into a record shared by all copies of the handle, so a sprite already put in a list can still be
 * completed. addAlias() has to mark an alias before setFromSprite() runs on it, because that flag
 * decides whether the image is stored.
 */
#include "PackedSprite.h"

#include "imagelib/imageops/ImageRotation.h"
#include "packer/sprites/Sprite.h"

#include <QRegularExpression>

class PackedSprite::Record : public QSharedData
{
public:
    GCachedImage image;
    QList<PackedSprite> aliases;
    bool rotated = false;
    int rotationDirection = 0;
    bool trimmed = false;
    bool isAlias = false;
    // Width of the border around the sprite's own pixels, counted on each side and included in
    // packedSize.
    int margin = 0;
    QSize size{-1, -1};
    QString name;
    // A coordinate of -1 means not placed, see hasPosition().
    QPoint position{-1, -1};
    QPoint sourceOffset{0, 0};
    QSize layoutSize{-1, -1};
    QSize packedSize{-1, -1};
    QSize textureSize{-1, -1};
    FileData fileData;
    int index = -1;
};

PackedSprite::PackedSprite()
    : d(new Record)
{
}

PackedSprite::PackedSprite(const QString& name, int index)
    : d(new Record)
{
    d->name = name;
    d->index = index;
}

PackedSprite::~PackedSprite() = default;
PackedSprite::PackedSprite(const PackedSprite&) = default;
PackedSprite& PackedSprite::operator=(const PackedSprite&) = default;

const QString& PackedSprite::name() const
{
    return d->name;
}

QString PackedSprite::trimmedName() const
{
    // Each rule runs once, in this order; the unescaped dots in ".pvr.ccz" and ".pvr.gz"
    // match any character, as data files written so far expect.
    static const QList<QPair<QRegularExpression, QString>> rules = [] {
        QList<QPair<QRegularExpression, QString>> list;
        const char* patterns[] = {"\\.png$", "\\.bmp$", "\\.jpg$", "\\.gif$", "\\.swf/", "\\.tif$", "\\.tiff$",
                                  "\\.pvr.ccz$", "\\.pvr.gz$", "\\.pvr$", "\\.ktx$", "\\.psd$", "\\.pkm$"};
        for (const char* pattern : patterns) {
            // This pattern consumes the slash and is not tied to the end of the name, so the slash
            // is put back; otherwise "movie.swf/0001" would become "movie0001".
            const bool isFlashFrame = QByteArray(pattern) == "\\.swf/";
            list.append({QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption),
                         isFlashFrame ? QStringLiteral("/") : QString()});
        }
        return list;
    }();
    QString name = d->name;
    // Order decides what happens to double extensions: "a.jpg.png" loses .png and then .jpg,
    // giving "a", while "a.png.jpg" ends as "a.png" because the .png rule has already run.
    for (const auto& rule : rules)
        name.replace(rule.first, rule.second);
    return name;
}

int PackedSprite::index() const
{
    return d->index;
}

bool PackedSprite::isRotated() const
{
    return d->rotated;
}

int PackedSprite::rotationDirection() const
{
    return d->rotationDirection;
}

bool PackedSprite::isTrimmed() const
{
    return d->trimmed;
}

bool PackedSprite::isAlias() const
{
    return d->isAlias;
}

int PackedSprite::margin() const
{
    return d->margin;
}

QSize PackedSprite::size() const
{
    return d->size;
}

QPoint PackedSprite::position() const
{
    return d->position;
}

bool PackedSprite::hasPosition() const
{
    // Either coordinate being -1 is enough to count as unplaced.
    return d->position.x() != -1 && d->position.y() != -1;
}

QPoint PackedSprite::sourceOffset() const
{
    return d->sourceOffset;
}

QSize PackedSprite::layoutSize() const
{
    return d->layoutSize;
}

QSize PackedSprite::packedSize() const
{
    return d->packedSize;
}

QSize PackedSprite::textureSize() const
{
    return d->textureSize;
}

FileData PackedSprite::fileData() const
{
    return d->fileData;
}

QString PackedSprite::absoluteFileName() const
{
    return d->fileData.absoluteFileName();
}

QList<PackedSprite> PackedSprite::aliases() const
{
    return d->aliases;
}

GCachedImage PackedSprite::cachedImage() const
{
    return d->image;
}

QImage PackedSprite::image() const
{
    const QImage stored = d->image.image();
    if (!d->rotated)
        return stored;
    // Direction 1 turns counterclockwise; every other value, including the default 0, turns
    // clockwise.
    return d->rotationDirection == 1 ? rotateImageCounterClockwise(stored) : rotateImageClockwise(stored);
}

QRect PackedSprite::frame() const
{
    // With position (10, 5), packedSize 36x20 and margin 2 this gives (12, 7) and 32x16.
    const int m = d->margin;
    return QRect(d->position.x() + m, d->position.y() + m, d->packedSize.width() - 2 * m, d->packedSize.height() - 2 * m);
}

QRect PackedSprite::rotatedFrame() const
{
    const QRect unrotated = frame();
    // Only width and height swap, the corner stays: the 32x16 frame at (12, 7) covers 16x32 there
    // when rotated.
    return d->rotated ? QRect(unrotated.topLeft(), unrotated.size().transposed()) : unrotated;
}

QRect PackedSprite::sourceRect() const
{
    const int m = d->margin;
    // Takes the size from packedSize less the margins, as frame() does, so the two rectangles
    // always match in size.
    return QRect(d->sourceOffset, QSize(d->packedSize.width() - 2 * m, d->packedSize.height() - 2 * m));
}

QRectF PackedSprite::uvRect() const
{
    const QRect covered = rotatedFrame();
    // Kept as double so that the divisions below yield fractions: an area 16 wide in a texture 64
    // wide gives 0.25. setTextureSize() must have been called first, as the default size is -1x-1.
    const double width = d->textureSize.width();
    const double height = d->textureSize.height();
    return QRectF(covered.x() / width, covered.y() / height, covered.width() / width, covered.height() / height);
}

void PackedSprite::setPosition(int x, int y)
{
    d->position = QPoint(x, y);
}

void PackedSprite::setPosition(const QPoint& position)
{
    d->position = position;
}

void PackedSprite::setRotated(bool rotated)
{
    d->rotated = rotated;
}

void PackedSprite::setLayoutSize(const QSize& size)
{
    d->layoutSize = size;
}

void PackedSprite::setTextureSize(const QSize& size)
{
    d->textureSize = size;
}

void PackedSprite::setImage(const GCachedImage& image, int rotationDirection)
{
    d->image = image;
    // Keeps packedSize in step with the image, since frame() and sourceRect() are computed from
    // it.
    d->packedSize = image.size();
    d->rotationDirection = rotationDirection;
}

void PackedSprite::addAlias(const PackedSprite& alias)
{
    // Marks the shared record, so the caller's own handle becomes an alias too.
    alias.d->isAlias = true;
    d->aliases.append(alias);
}

void PackedSprite::setFromSprite(const Sprite& sprite, int rotationDirection)
{
    const GCachedImage processed = sprite.processedImage();
    // An alias keeps no image or rotation direction of its own, but still needs packedSize for its
    // frame. Name, index, position and the rotated flag are not touched for either kind.
    if (d->isAlias) {
        d->packedSize = processed.size();
    } else {
        d->image = processed;
        d->packedSize = processed.size();
        d->rotationDirection = rotationDirection;
    }
    d->size = sprite.sourceSize();
    d->margin = int(sprite.extrude());
    d->sourceOffset = sprite.trimOffset();
    d->trimmed = sprite.isTrimmed();
    d->layoutSize = sprite.layoutSize();
    d->fileData = sprite.fileData();
}

void PackedSprite::setScaledFrom(const PackedSprite& other, double factor)
{
    // Each value is rounded on its own, so a scaled position plus a scaled size can differ by a
    // pixel from the scaled far edge.
    const auto scaled = [factor](const QSize& size) { return QSize(qRound(size.width() * factor), qRound(size.height() * factor)); };
    const auto scaledPoint = [factor](const QPoint& point) { return QPoint(qRound(point.x() * factor), qRound(point.y() * factor)); };
    d->packedSize = scaled(other.d->packedSize);
    d->size = scaled(other.d->size);
    d->sourceOffset = scaledPoint(other.d->sourceOffset);
    d->layoutSize = scaled(other.d->layoutSize);
    d->position = scaledPoint(other.d->position);
    // Truncated, unlike the sizes: a margin of 3 at factor 0.5 becomes 1, while a width of 3
    // becomes 2. Image, rotation direction, index, aliases and texture size are not taken over;
    // setImage() supplies the first two and replaces packedSize with the image's real size.
    d->margin = int(other.d->margin * factor);
    d->fileData = other.d->fileData;
    d->name = other.d->name;
    d->rotated = other.d->rotated;
    d->trimmed = other.d->trimmed;
    d->isAlias = other.d->isAlias;
}

PackedSprite PackedSprite::deepCopy() const
{
    PackedSprite copy;
    // Copies the fields, but fileData is itself a shared handle, so both sprites still refer to
    // the same file record.
    copy.d = new Record(*d);
    // The alias list still holds the original handles at this point; each is replaced by a copy of
    // its own, and the original's list is left as it was.
    for (PackedSprite& alias : copy.d->aliases)
        alias = alias.deepCopy();
    return copy;
}
