/*
 * Writes the sprite sheet as JSON text put together line by line: a "frames" object keyed by
 * sprite name, then a "meta" object about the texture. The fragment helpers return short values,
 * member() wraps them into the lines of a block, and appendSprite() and write() share the placing
 * of commas and closing braces between sprites.
 */
#include "DataExporterBHive.h"

#include "exporters/DataFileContent.h"
#include "exporters/DataFileText.h"
#include "exporters/ExporterText.h"
#include "settings/Settings.h"

namespace {

QString rectFragment(const QRect& rect)
{
    return QStringLiteral("{\"x\":%1,\"y\":%2,\"w\":%3,\"h\":%4}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

QString sizeFragment(const QSize& size)
{
    return QStringLiteral("{\"w\":%1,\"h\":%2}").arg(size.width()).arg(size.height());
}

QString pointFragment(const QPoint& point)
{
    return QStringLiteral("{\"x\":%1,\"y\":%2}").arg(point.x()).arg(point.y());
}

QString quoted(const QString& text)
{
    // The escaping comes before the enclosing quotes are added, which would otherwise be escaped
    // too.
    return QLatin1Char('"') + escapeJsonString(text) + QLatin1Char('"');
}

// One member line of a block: a tab, "name": value, a comma unless it is the last.
QString member(const QString& name, const QString& value, bool last = false)
{
    // One arg() call fills in the three parts together, so a "%2" inside value, as in a texture
    // named "a%2.png", is not taken for a placeholder. name goes in unescaped and must be plain
    // text.
    return QStringLiteral("\t\"%1\": %2%3").arg(name, value, last ? QString() : QStringLiteral(","));
}

void appendSprite(DataFileContent& json, const PackedSprite& sprite)
{
    json.appendLine(quoted(sprite.name()) + QLatin1Char(':'));
    json.appendLine(QStringLiteral("{"));
    json.appendLine(member(QStringLiteral("frame"), rectFragment(sprite.rotatedFrame())));
    // Both flags are left out when false, so a reader has to take a missing one as false.
    if (sprite.isTrimmed())
        json.appendLine(member(QStringLiteral("trimmed"), QStringLiteral("true")));
    if (sprite.isRotated())
        json.appendLine(member(QStringLiteral("rotated"), QStringLiteral("true")));
    json.appendLine(member(QStringLiteral("offset"), pointFragment(sprite.sourceRect().topLeft())));
    // This member is written for every sprite, so it can be the last one without a comma; the
    // optional flags have to stay before it.
    json.appendLine(member(QStringLiteral("sourceSize"), sizeFragment(sprite.size()), true));
    // No line end here: write() continues the line with a comma or with the brace that closes
    // "frames".
    json.append(QStringLiteral("}"));
}

} // namespace

DataExporterBHive::DataExporterBHive()
    : DataExporter(QStringLiteral("bhive"), QStringLiteral("BHive"), QStringLiteral("Format for BHive"),
                   QStringLiteral("BHive (*.json)"), QStringLiteral("json"))
{
    m_supportsTrimSpriteNames = true;
}

std::unique_ptr<DataExporter> DataExporterBHive::clone() const
{
    return std::make_unique<DataExporterBHive>(*this);
}

QString DataExporterBHive::defaultFileName() const
{
    return QStringLiteral("out.json");
}

void DataExporterBHive::write()
{
    DataFileContent json;
    json.appendLine(QStringLiteral("{\"frames\": {"));
    json.appendLine();
    const QList<PackedSprite> sprites = spritesForOutput();
    for (int i = 0; i < sprites.size(); ++i) {
        if (i > 0)
            json.appendLine(QStringLiteral(","));
        appendSprite(json, sprites.at(i));
    }
    // After the last sprite this completes its "}" to "}},", closing the sprite and "frames"
    // together. With no sprites it closes an empty object.
    json.appendLine(QStringLiteral("},"));
    json.appendLine(QStringLiteral("\"meta\": {"));
    json.appendLine(member(QStringLiteral("app"), quoted(productWebAddress())));
    json.appendLine(member(QStringLiteral("version"), quoted(QStringLiteral("1.0"))));
    json.appendLine(member(QStringLiteral("image"), quoted(textureFileNameRelative())));
    json.appendLine(member(QStringLiteral("format"), quoted(settings()->outputFormatName())));
    json.appendLine(member(QStringLiteral("size"), sizeFragment(texture().size())));
    // The scale is written as a string, so 0.5 appears in quotes.
    json.appendLine(member(QStringLiteral("scale"), quoted(formatReal(settings()->globalSpriteSettings()->scale())), true));
    json.appendLine(QStringLiteral("}"));
    json.appendLine(QStringLiteral("}"));
    json.save(dataFileName(), QStringLiteral("Failed to write json file %1"));
}
