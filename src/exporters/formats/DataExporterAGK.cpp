/*
 * Writes a text file with a line per sprite: name, x, y, width and height joined by colons, as in
 * "hero:10:20:32:48". The lines are gathered in memory and saved after the last sprite, so a
 * rejected name leaves the file untouched.
 */
#include "DataExporterAGK.h"

#include "exporters/DataFileContent.h"
#include "exporters/DataFileText.h"

DataExporterAGK::DataExporterAGK()
    : DataExporter(QStringLiteral("agk"), QStringLiteral("AppGameKit"), QStringLiteral("Format for AppGameKit"),
                   QStringLiteral("AppGameKit (*.txt)"), QStringLiteral("txt"))
{
    // A line has no field for a trim offset or a rotation flag.
    m_supportsTrimming = false;
    m_supportsRotation = false;
    m_supportsTrimSpriteNames = true;
}

std::unique_ptr<DataExporter> DataExporterAGK::clone() const
{
    return std::make_unique<DataExporterAGK>(*this);
}

QString DataExporterAGK::defaultFileName() const
{
    return QStringLiteral("out.txt");
}

void DataExporterAGK::write()
{
    const QString fileName = dataFileName();
    DataFileContent agk;
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites) {
        const QString key = nameInDataFile(sprite);
        // A colon in the name would shift the numbers into the wrong fields.
        requireLineField(key, QStringLiteral(":"), fileName);
        const QRect frame = sprite.rotatedFrame();
        const QStringList fields{key, QString::number(frame.x()), QString::number(frame.y()),
                                 QString::number(frame.width()), QString::number(frame.height())};
        agk.appendLine(fields.join(QLatin1Char(':')));
    }
    agk.save(fileName, QStringLiteral("Failed to write agk file %1"));
}
