/*
 * Builds the JSON text by hand in a string, so that member order and line breaks stay under its
 * control. The write() method emits the frames through writeFrame(), then the texture data through
 * writeMeta(), and passes the UTF-8 bytes to writeDataFile() at the end. The variant selects both
 * the texts given to the base class and the container of the frames. Commas are placed by hand, so
 * a new member must keep the last one of its object without a comma.
 */
#include "DataExporterJSON.h"

#include "DataFileOutput.h"
#include "exporters/ExporterText.h"
#include "JsonNotation.h"
#include "settings/Settings.h"

namespace {

// One row of the table below; the constructor passes the fields to the base class in this order.
struct JsonVariantTexts
{
    const char* name;
    const char* displayName;
    const char* description;
    const char* fileFilter;
    const char* extension;
};

// Indexed directly by the variant, so the rows must stay in the order of the Variant enum, and a
// variant must lie between 0 and 2.
const JsonVariantTexts variantTexts[] = {
    {"json", "JSON (Hash)", "text file for json/html as hash", "JSON (*.json)", "json"},
    {"json-array", "JSON (Array)", "text file for json/html as array", "JSON (*.json)", "json"},
    {"unity", "Unity3D", "text file for Unity3D, json format but .txt ending", "Unity (*.txt)", "txt"},
};

QString quoted(const QString& text)
{
    // The text is escaped before the outer quotes are added, otherwise they would be escaped too.
    return QLatin1Char('"') + escapeJsonString(text) + QLatin1Char('"');
}

// One member line of an object: a tab, the name, the value, and a comma unless last.
void writeMember(QTextStream& out, const char* name, const QString& value, bool last = false)
{
    // JSON allows no comma after the last member, hence the flag.
    out << '\t' << '"' << name << "\": " << value << (last ? "" : ",") << '\n';
}

QString jsonBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

DataExporterJSON::DataExporterJSON(int variant)
    : DataExporter(QLatin1String(variantTexts[variant].name), QLatin1String(variantTexts[variant].displayName),
                   QLatin1String(variantTexts[variant].description), QLatin1String(variantTexts[variant].fileFilter),
                   QLatin1String(variantTexts[variant].extension))
    , m_variant(variant)
{
}

std::unique_ptr<DataExporter> DataExporterJSON::clone() const
{
    // Passes on the variant alone; the clone otherwise starts as a newly constructed exporter.
    return std::make_unique<DataExporterJSON>(m_variant);
}

QString DataExporterJSON::defaultFileName() const
{
    return QStringLiteral("out.json");
}

void DataExporterJSON::write()
{
    // Unity is not tested for separately and so takes the hash branches.
    const bool array = m_variant == Array;
    QString text;
    QTextStream out(&text);
    out << (array ? "{\"frames\": [" : "{\"frames\": {") << "\n\n";
    const QList<PackedSprite> sprites = spritesForOutput();
    for (int i = 0; i < sprites.size(); ++i) {
        // The comma goes before each frame but the first, so none trails the last one, and an
        // empty sprite list still gives a valid container.
        if (i > 0)
            out << ",\n";
        writeFrame(out, sprites.at(i));
    }
    out << (array ? "]," : "},") << '\n';
    writeMeta(out);
    out << "}\n";
    out.flush();
    writeDataFile(dataFileName(), QStringLiteral("json"), text.toUtf8());
}

void DataExporterJSON::writeFrame(QTextStream& out, const PackedSprite& sprite) const
{
    const QString key = quoted(nameInDataFile(sprite));
    // An array entry carries its name as a member, while in a hash the name is the key in front of
    // the object.
    if (m_variant == Array) {
        out << "{\n";
        writeMember(out, "filename", key);
    } else {
        out << key << ":\n{\n";
    }
    writeMember(out, "frame", formatJsonRect(sprite.frame()));
    writeMember(out, "rotated", jsonBool(sprite.isRotated()));
    writeMember(out, "trimmed", jsonBool(sprite.isTrimmed()));
    writeMember(out, "spriteSourceSize", formatJsonRect(sprite.sourceRect()));
    writeMember(out, "sourceSize", formatJsonSize(sprite.size()), true);
    out << '}';
}

void DataExporterJSON::writeMeta(QTextStream& out) const
{
    const double scale = settings()->globalSpriteSettings()->scale();
    out << "\"meta\": {\n";
    writeMember(out, "app", quoted(productWebAddress()));
    writeMember(out, "version", quoted(QStringLiteral("1.0")));
    writeMember(out, "image", quoted(textureFileNameRelative()));
    writeMember(out, "format", quoted(settings()->outputFormatName()));
    writeMember(out, "size", formatJsonSize(texture().size()));
    // Written as a string with at most six significant digits: 0.5 gives "0.5" and a third gives
    // "0.333333".
    writeMember(out, "scale", quoted(QString::number(scale, 'g', 6)));
    writeMember(out, "smartupdate", quoted(smartUpdateKey()), true);
    out << "}\n";
}
