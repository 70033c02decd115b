/*
 * Holds what the data-file writers share: the format's texts, the input of one job, and the file
 * names and sprite list derived from it. setInput() has to come before textureFileNameRelative(),
 * since the settings pointer starts out null.
 */
#include "DataExporter.h"

#include "settings/Settings.h"

#include <QFileInfo>

#include <algorithm>

DataExporter::DataExporter(const QString& name, const QString& displayName, const QString& description,
                           const QString& fileFilter, const QString& fileExtension)
    : m_name(name)
    , m_displayName(displayName)
    , m_description(description)
    , m_fileFilter(fileFilter)
    , m_fileExtension(fileExtension)
{
}

DataExporter::~DataExporter() = default;

void DataExporter::setInput(const Settings* settings, const PackedTexture& texture)
{
    // The settings are kept by pointer and must outlive the write; the texture is held by value.
    m_settings = settings;
    m_texture = texture;
}

QString DataExporter::dataFileName() const
{
    return m_fileName.isEmpty() ? defaultFileName() : m_fileName;
}

QString DataExporter::textureFileNameRelative() const
{
    const QString fileName = QFileInfo(m_settings->textureFileName().toString()).fileName();
    const QString subPath = m_settings->textureSubPath();
    // Sub-path "img" and texture "/tmp/out.png" give "img/out.png".
    return subPath.isEmpty() ? fileName : QStringLiteral("%1/%2").arg(subPath, fileName);
}

QList<PackedSprite> DataExporter::spritesForOutput() const
{
    QList<PackedSprite> sprites;
    const QList<PackedSprite> placed = m_texture.sprites();
    for (const PackedSprite& sprite : placed) {
        sprites.append(sprite);
        sprites += sprite.aliases();
    }
    // The sort is stable, so entries with equal names keep their order, a sprite ahead of its own
    // aliases.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const PackedSprite& a, const PackedSprite& b) { return a.name() < b.name(); });
    return sprites;
}
