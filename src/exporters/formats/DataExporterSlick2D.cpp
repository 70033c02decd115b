/*
 * Writes the texture name on the first line, then a block in braces for each sprite, with one
 * value per line. The write() method collects the lines in a DataFileContent and saves them after
 * the last sprite. The reader gets no labels, so the order of the lines carries their meaning.
 */
#include "DataExporterSlick2D.h"

#include "exporters/DataFileContent.h"
#include "exporters/DataFileText.h"

DataExporterSlick2D::DataExporterSlick2D()
    : DataExporter(QStringLiteral("slick2d"), QStringLiteral("Slick2D"), QStringLiteral("Format for Slick2D"),
                   QStringLiteral("Slick2D (*.def)"), QStringLiteral("def"))
{
    // The blocks have no place for trim offsets or a rotation flag, so both features are turned
    // off.
    m_supportsTrimming = false;
    m_supportsRotation = false;
    m_supportsTrimSpriteNames = true;
}

std::unique_ptr<DataExporter> DataExporterSlick2D::clone() const
{
    return std::make_unique<DataExporterSlick2D>(*this);
}

QString DataExporterSlick2D::defaultFileName() const
{
    return QStringLiteral("out.def");
}

void DataExporterSlick2D::write()
{
    const QString fileName = dataFileName();
    DataFileContent def;
    // The name has the line to itself, so no separator character is given.
    requireLineField(textureFileName(), QString(), fileName);
    def.appendLine(textureFileName());
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites) {
        const QString key = nameInDataFile(sprite);
        requireLineField(key, QString(), fileName);
        const QRect frame = sprite.frame();
        def.appendLine(QStringLiteral("{"));
        def.appendLine(QLatin1Char('\t') + key);
        def.appendLine(QStringLiteral("\t%1").arg(frame.x()));
        def.appendLine(QStringLiteral("\t%1").arg(frame.y()));
        def.appendLine(QStringLiteral("\t%1").arg(frame.width()));
        def.appendLine(QStringLiteral("\t%1").arg(frame.height()));
        // Four constant zeros end every block, which is therefore always eleven lines long: two
        // braces, the name, four frame numbers and these.
        for (int i = 0; i < 4; ++i)
            def.appendLine(QStringLiteral("\t0"));
        def.appendLine(QStringLiteral("}"));
    }
    def.save(fileName, QStringLiteral("Failed to write slick2d file %1"));
}
