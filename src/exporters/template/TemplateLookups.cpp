/*
 * Teaches Grantlee to read properties of the sprite, file and Qt geometry types that reach
 * templates in variants. Each lookup takes a variant and one property name and returns a variant,
 * which can be looked up in turn: for allSprites.0.fullName, lookUpSpriteList handles "0" and
 * lookUpPackedSprite handles "fullName". An unknown property gives an invalid variant, not an
 * error. registerTemplateLookups must run before templates use these types.
 */
#include "TemplateLookups.h"

#include "packer/results/PackedSprite.h"

#include <grantlee/metatype.h>

#include <QLatin1String>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVariant>

#include <mutex>

namespace {

// The property names are the templates' vocabulary and differ from the accessors: "size" is
// packedSize() while "untrimmedSize" is size(), and "frameRect" is rotatedFrame() while
// "frameRectWithoutRotation" is frame(). Renaming a string here breaks the templates that use it.
QVariant lookUpPackedSprite(const QVariant& object, const QString& property)
{
    const PackedSprite sprite = object.value<PackedSprite>();
    if (property == QLatin1String("size"))
        return sprite.packedSize();
    if (property == QLatin1String("aliasList"))
        return QVariant::fromValue(sprite.aliases());
    if (property == QLatin1String("frameRectWithoutRotation"))
        return sprite.frame();
    if (property == QLatin1String("frameRect"))
        return sprite.rotatedFrame();
    if (property == QLatin1String("frameRectRel"))
        return sprite.uvRect();
    if (property == QLatin1String("rotated"))
        return sprite.isRotated();
    if (property == QLatin1String("sourceRect"))
        return sprite.sourceRect();
    if (property == QLatin1String("trimmed"))
        return sprite.isTrimmed();
    if (property == QLatin1String("cornerOffset"))
        return sprite.sourceOffset();
    if (property == QLatin1String("untrimmedSize"))
        return sprite.size();
    if (property == QLatin1String("trimmedName"))
        return sprite.trimmedName();
    if (property == QLatin1String("fullName"))
        return sprite.name();
    if (property == QLatin1String("fileData"))
        return QVariant::fromValue(sprite.fileData());
    return QVariant();
}

QVariant lookUpFileData(const QVariant& object, const QString& property)
{
    const FileData file = object.value<FileData>();
    if (property == QLatin1String("absoluteFileName"))
        return file.absoluteFileName();
    if (property == QLatin1String("lastModified"))
        return file.lastModified();
    if (property == QLatin1String("created"))
        return file.created();
    if (property == QLatin1String("fileSize"))
        return file.fileSize();
    return QVariant();
}

QVariant lookUpSpriteList(const QVariant& object, const QString& property)
{
    const QList<PackedSprite> sprites = object.value<QList<PackedSprite>>();
    bool isNumber = false;
    const int index = property.toInt(&isNumber);
    // The isNumber test matters because toInt gives 0 for text that isn't a number, which would
    // otherwise select the first sprite. With three sprites, "2" is the last valid index.
    if (!isNumber || index < 0 || index >= sprites.size())
        return QVariant();
    return QVariant::fromValue(sprites.at(index));
}

QVariant lookUpSize(const QVariant& object, const QString& property)
{
    const QSize size = object.toSize();
    if (property == QLatin1String("width"))
        return size.width();
    if (property == QLatin1String("height"))
        return size.height();
    return QVariant();
}

// One body serves both point types: coordinates stay int for QPoint and floating-point for
// QPointF.
template<typename Point>
QVariant lookUpPoint(const QVariant& object, const QString& property)
{
    const Point point = object.value<Point>();
    if (property == QLatin1String("x"))
        return point.x();
    if (property == QLatin1String("y"))
        return point.y();
    return QVariant();
}

template<typename Rect>
QVariant lookUpRect(const QVariant& object, const QString& property)
{
    const Rect rect = object.value<Rect>();
    if (property == QLatin1String("x"))
        return rect.x();
    if (property == QLatin1String("y"))
        return rect.y();
    if (property == QLatin1String("width"))
        return rect.width();
    if (property == QLatin1String("height"))
        return rect.height();
    return QVariant();
}

// Keeps a lookup that is already registered for the type. The caller must hold Grantlee's internal
// lock.
void registerLookUp(int typeId, Grantlee::MetaType::LookupFunction lookUp)
{
    if (!Grantlee::MetaType::lookupAlreadyRegistered(typeId))
        Grantlee::MetaType::registerLookUpOperator(typeId, lookUp);
}

void registerAll()
{
    qRegisterMetaType<PackedSprite>("PackedSprite");
    qRegisterMetaType<FileData>("FileData");
    qRegisterMetaType<QList<PackedSprite>>("QList<PackedSprite>");
    // Lets a variant that holds the sprite list be converted to a QVariantList, in the same order,
    // for code that handles only generic lists.
    QMetaType::registerConverter<QList<PackedSprite>, QVariantList>([](const QList<PackedSprite>& sprites) {
        QVariantList values;
        values.reserve(sprites.size());
        for (const PackedSprite& sprite : sprites)
            values.append(QVariant::fromValue(sprite));
        return values;
    });

    // Held across the whole group, so that no other registration made under this lock can fall
    // between a check and its insertion.
    Grantlee::MetaType::internalLock();
    registerLookUp(qMetaTypeId<PackedSprite>(), lookUpPackedSprite);
    registerLookUp(qMetaTypeId<FileData>(), lookUpFileData);
    registerLookUp(qMetaTypeId<QList<PackedSprite>>(), lookUpSpriteList);
    registerLookUp(QMetaType::QSize, lookUpSize);
    registerLookUp(QMetaType::QPoint, lookUpPoint<QPoint>);
    registerLookUp(QMetaType::QPointF, lookUpPoint<QPointF>);
    registerLookUp(QMetaType::QRect, lookUpRect<QRect>);
    registerLookUp(QMetaType::QRectF, lookUpRect<QRectF>);
    Grantlee::MetaType::internalUnlock();
}

} // namespace

void registerTemplateLookups()
{
    static std::once_flag registered;
    // A later call returns at once and a concurrent one waits until registerAll has finished, so
    // the lookups are in place whenever a call returns.
    std::call_once(registered, registerAll);
}
