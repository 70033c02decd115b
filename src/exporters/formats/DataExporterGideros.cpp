/*
 * Writes a line of comma-separated text for each packed sprite: its name, its frame in the texture
 * and four trim margins. The write() method gathers the lines in a DataFileContent and saves them
 * in one call after the loop. The helper trimMargins() supplies the last four fields, also for
 * untrimmed sprites, so each line has nine fields.
 */
#include "DataExporterGideros.h"

#include "exporters/DataFileContent.h"
#include "exporters/DataFileText.h"

namespace {

// Left, top, right and bottom of what trimming cut away.
QStringList trimMargins(const PackedSprite& sprite)
{
    // Zeros stand in for an untrimmed sprite, which keeps the number of fields constant.
    if (!sprite.isTrimmed())
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    const QRect source = sprite.sourceRect();
    const QSize untrimmed = sprite.size();
    // Right and bottom are what remains beyond the kept area: a 100x80 sprite with source rect
    // (10, 5, 60, 50) gives 10, 5, 30, 25.
    return {QString::number(source.x()), QString::number(source.y()),
            QString::number(untrimmed.width() - source.width() - source.x()),
            QString::number(untrimmed.height() - source.height() - source.y())};
}

} // namespace

DataExporterGideros::DataExporterGideros()
    : DataExporter(QStringLiteral("gideros"), QStringLiteral("Gideros"), QStringLiteral("Format for Gideros"),
                   QStringLiteral("Gideros (*.txt)"), QStringLiteral("txt"))
{
    // A line has no field that could tell the reader about a turned sprite.
    m_supportsRotation = false;
}

std::unique_ptr<DataExporter> DataExporterGideros::clone() const
{
    return std::make_unique<DataExporterGideros>(*this);
}

QString DataExporterGideros::defaultFileName() const
{
    return QStringLiteral("out.txt");
}

void DataExporterGideros::write()
{
    const QString fileName = dataFileName();
    DataFileContent gideros;
    const QList<PackedSprite> sprites = spritesForOutput();
    for (const PackedSprite& sprite : sprites) {
        QString name = nameInDataFile(sprite);
        name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
        // The comma is passed because one inside a name would shift the fields behind it.
        requireLineField(name, QStringLiteral(","), fileName);
        const QRect frame = sprite.rotatedFrame();
        const QStringList fields = QStringList{name, QString::number(frame.x()), QString::number(frame.y()),
                                               QString::number(frame.width()), QString::number(frame.height())}
            + trimMargins(sprite);
        gideros.appendLine(fields.join(QStringLiteral(", ")));
    }
    gideros.save(fileName, QStringLiteral("Failed to write giderous output file %1"));
}
