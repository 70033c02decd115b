/*
 * Writes a property list with a "frames" dictionary keyed by sprite name and a "metadata"
 * dictionary, in one of three layouts. The variant number is fixed at construction and decides the
 * exporter's name, the support for rotation, the keys of a frame record and the format number in
 * the metadata. write() nests the dictionaries as QVariantMaps and leaves the file itself to
 * PlistWriter.
 */
#include "DataExporterCocos2d.h"

#include "DataFileOutput.h"
#include "settings/core/Error.h"
#include "exporters/plist/PlistWriter.h"

#include <QPointF>

namespace {

// Indexed by variant, as are the descriptions below, so both arrays must keep the same order.
const char* const variantNames[] = {"cocos2d-original", "cocos2d-0.99.4", "cocos2d"};
const char* const variantDescriptions[] = {"plist format for 'old' (original version)", "plist format for 'old' cocos2d",
                                           "plist format for cocos2d"};

// Distance of the trimmed rectangle's centre from the centre of the untrimmed image,
// with the y axis pointing up.
QPointF centreOffset(const PackedSprite& sprite)
{
    const QRect source = sprite.sourceRect();
    const QSize original = sprite.size();
    // A 100 x 80 image trimmed to 60 x 50 at 10,5 gives x = 10 - 20 = -10 and y = -(5 - 15) = 10,
    // so the trimmed centre lies 10 to the left and 10 above. Multiplying by 0.5 keeps the half
    // pixel when the sizes differ by an odd number.
    const double x = source.x() + (source.width() - original.width()) * 0.5;
    const double y = -(source.y() + (source.height() - original.height()) * 0.5);
    // Adding zero turns -0 into 0, which would otherwise be written "-0".
    return QPointF(x + 0.0, y + 0.0);
}

} // namespace

// variant must be 0, 1 or 2, since it is the index into both arrays.
DataExporterCocos2d::DataExporterCocos2d(int variant)
    : DataExporter(QLatin1String(variantNames[variant]), QLatin1String(variantNames[variant]),
                   QLatin1String(variantDescriptions[variant]), QStringLiteral("Cocos2d plist (*.plist)"), QStringLiteral("plist"))
    , m_variant(variant)
{
    // Variant 2 is the one whose records have a "rotated" key.
    m_supportsRotation = variant == 2;
    m_supportsTrimSpriteNames = true;
}

std::unique_ptr<DataExporter> DataExporterCocos2d::clone() const
{
    return std::make_unique<DataExporterCocos2d>(m_variant);
}

QString DataExporterCocos2d::defaultFileName() const
{
    return QStringLiteral("out.plist");
}

void DataExporterCocos2d::write()
{
    const QString fileName = dataFileName();
    // The map sorts by key and holds one value for each, so the frames come out ordered by name,
    // and of two sprites with the same name the later replaces the earlier.
    QVariantMap frames;
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites)
        frames.insert(nameInDataFile(sprite), frameRecord(sprite));

    QVariantMap root;
    root.insert(QStringLiteral("frames"), frames);
    root.insert(QStringLiteral("metadata"), metadata());
    if (m_variant == 0) {
        const QSize size = texture().size();
        root.insert(QStringLiteral("texture"),
                    QVariantMap{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    }

    PlistWriter writer(fileName);
    // PlistWriter reports failure through its return value, which becomes an Error here with the
    // writer's own text.
    if (!writer.write(root))
        throw Error(11, QStringLiteral("Failed to write plist file %1: %2").arg(fileName, writer.errorString()));
}

QVariantMap DataExporterCocos2d::frameRecord(const PackedSprite& sprite) const
{
    const QRect frame = sprite.frame();
    const QPointF offset = centreOffset(sprite);
    QVariantMap record;
    // Variant 0 spreads the geometry over single numbers and returns early; the other two store
    // whole rectangles, points and sizes.
    if (m_variant == 0) {
        record.insert(QStringLiteral("x"), frame.x());
        record.insert(QStringLiteral("y"), frame.y());
        record.insert(QStringLiteral("width"), frame.width());
        record.insert(QStringLiteral("height"), frame.height());
        record.insert(QStringLiteral("offsetX"), offset.x());
        record.insert(QStringLiteral("offsetY"), offset.y());
        record.insert(QStringLiteral("originalWidth"), sprite.size().width());
        record.insert(QStringLiteral("originalHeight"), sprite.size().height());
        return record;
    }
    record.insert(QStringLiteral("frame"), frame);
    record.insert(QStringLiteral("offset"), offset);
    record.insert(QStringLiteral("sourceSize"), sprite.size());
    if (m_variant == 2) {
        record.insert(QStringLiteral("rotated"), sprite.isRotated());
        record.insert(QStringLiteral("sourceColorRect"), sprite.sourceRect());
    }
    return record;
}

QVariantMap DataExporterCocos2d::metadata() const
{
    const QString textureName = textureFileNameRelative();
    QVariantMap metadata;
    metadata.insert(QStringLiteral("format"), m_variant);
    metadata.insert(QStringLiteral("size"), texture().size());
    // Without an update key the entry is left out instead of being stored empty.
    if (!smartUpdateKey().isEmpty())
        metadata.insert(QStringLiteral("smartupdate"), smartUpdateKey());
    metadata.insert(QStringLiteral("realTextureFileName"), textureName);
    metadata.insert(QStringLiteral("textureFileName"), textureName);
    return metadata;
}
