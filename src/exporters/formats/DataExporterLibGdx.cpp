/*
 * Writes the atlas as plain text: a page header for the texture, then one block per region. The
 * write() method first settles the pixel format, then collects the sprites as LibGdxRegion objects
 * in a sorted map, and only then produces text. Names with line breaks and unsupported formats
 * raise an Error before writeDataFile() is reached, so an existing atlas is not touched in those
 * cases.
 */
#include "DataExporterLibGdx.h"

#include "DataFileOutput.h"
#include "LibGdxRegion.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QMap>

namespace {

// The atlas is read line by line; a line break inside a name cannot be written.
void checkOneLine(const QString& text, const QString& what)
{
    // Either character counts as a break, so a lone carriage return is refused as well.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        throw Error(11, QStringLiteral("A libgdx atlas cannot hold the line break in the %1 \"%2\"").arg(what, text));
}

} // namespace

DataExporterLibGdx::DataExporterLibGdx()
    : DataExporter(QStringLiteral("libgdx"), QStringLiteral("LibGDX"), QStringLiteral("text file for lib GDX"),
                   QStringLiteral("Lib GDX (*.txt)"), QStringLiteral("txt"))
{
    m_hasLibGdxOptions = true;
    // The blocks say only whether a sprite is rotated, not which way, so the direction is fixed
    // here.
    m_rotationDirection = CounterClockwise;
}

std::unique_ptr<DataExporter> DataExporterLibGdx::clone() const
{
    return std::make_unique<DataExporterLibGdx>();
}

QString DataExporterLibGdx::defaultFileName() const
{
    return QStringLiteral("pack");
}

QString DataExporterLibGdx::pixelFormatName(int outputFormat)
{
    switch (outputFormat) {
    case SettingsBase::RGBA8888:
        return QStringLiteral("RGBA8888");
    case SettingsBase::RGBA4444:
        return QStringLiteral("RGBA4444");
    case SettingsBase::RGB888:
        return QStringLiteral("RGB888");
    case SettingsBase::RGB565:
        return QStringLiteral("RGB565");
    case SettingsBase::ALPHA:
        return QStringLiteral("Alpha");
    case SettingsBase::ALPHA_INTENSITY:
        return QStringLiteral("LuminanceAlpha");
    // The null string is the signal for an unsupported format; write() tests for it with isNull().
    default:
        return QString();
    }
}

void DataExporterLibGdx::write()
{
    const QString formatName = pixelFormatName(settings()->outputFormat());
    // Checked first, since the header cannot be written without a format name.
    if (formatName.isNull())
        throw Error(11, QStringLiteral("Can't export in that pixel format for libgdx"));

    // Keyed by full name: a later sprite of the same name replaces the earlier one, and
    // the regions come out in name order.
    QMap<QString, LibGdxRegion> regions;
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites) {
        checkOneLine(sprite.name(), QStringLiteral("sprite name"));
        // The key is the full sprite name, while the block shows the region's own name. Thus
        // walk_1 and walk_2 remain two entries although both are written as "walk", with index 1
        // and 2.
        regions.insert(sprite.name(), LibGdxRegion(sprite));
    }

    QString text;
    QTextStream out(&text);
    writePageHeader(out, formatName);
    // With qAsConst the loop uses the const iterators and cannot detach the map.
    for (const LibGdxRegion& region : qAsConst(regions))
        writeLibGdxRegion(out, region);
    out.flush();
    writeDataFile(dataFileName(), QStringLiteral("libgdx"), text.toUtf8());
}

void DataExporterLibGdx::writePageHeader(QTextStream& out, const QString& formatName) const
{
    const QString textureName = textureFileNameRelative();
    // The texture name is a line of its own at the top of the page, so it must meet the same rule
    // as the sprite names.
    checkOneLine(textureName, QStringLiteral("texture file name"));
    const LibGDXFiltering* filtering = settings()->libGdx()->filtering();
    out << textureName << '\n'
        << "format: " << formatName << '\n'
        << "filter: " << filtering->xName() << ',' << filtering->yName() << '\n'
        << "repeat: none\n";
}

// Position and size come from different rectangles: "xy" from rotatedFrame(), "size" from frame().
void writeLibGdxRegion(QTextStream& out, const LibGdxRegion& region)
{
    const PackedSprite& sprite = region.sprite();
    // libGDX reads the size in the sprite's own orientation and turns it itself.
    const QRect area = sprite.rotatedFrame();
    const QSize size = sprite.frame().size();
    const QSize original = sprite.size();
    const QPoint offset = sprite.sourceOffset();
    // The vertical offset is counted from the bottom edge, whereas sourceOffset() counts from the
    // top: with an original height of 100, a top offset of 10 and a packed height of 60, the line
    // holds 100 - 10 - 60 = 30.
    out << region.name() << '\n'
        << "  rotate: " << (sprite.isRotated() ? "true" : "false") << '\n'
        << "  xy: " << area.x() << ", " << area.y() << '\n'
        << "  size: " << size.width() << ", " << size.height() << '\n'
        << "  orig: " << original.width() << ", " << original.height() << '\n'
        << "  offset: " << offset.x() << ", " << original.height() - offset.y() - size.height() << '\n'
        << "  index: " << region.index() << '\n';
}
