#pragma once

#include "packer/results/PackedTexture.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Settings;

// Base of the data-file writers. An exporter describes its format (identifier, texts,
// capability flags, rotation direction) and writes one packed texture with the settings
// of one job. The registry keeps one prototype per format; every write works on its own
// copy (clone()), so that jobs of several windows never share an exporter's input.
class DataExporter
{
public:
    enum RotationDirection
    {
        Clockwise = 0,
        CounterClockwise = 1
    };

    DataExporter(const QString& name, const QString& displayName, const QString& description,
                 const QString& fileFilter, const QString& fileExtension);
    virtual ~DataExporter();

    // A new exporter of the same format and variant, without input.
    virtual std::unique_ptr<DataExporter> clone() const = 0;
    // Writes the data file for the current input; throws Error on failure.
    virtual void write() = 0;
    // The file name used when none was set, for example "out.xml".
    virtual QString defaultFileName() const = 0;
    virtual bool supportsTrimming() const { return m_supportsTrimming; }

    const QString& name() const { return m_name; }
    const QStringList& nameAliases() const { return m_nameAliases; }
    const QString& displayName() const { return m_displayName; }
    const QString& description() const { return m_description; }
    const QString& fileFilter() const { return m_fileFilter; }
    const QString& fileExtension() const { return m_fileExtension; }
    bool supportsRotation() const { return m_supportsRotation; }
    bool hasLibGdxOptions() const { return m_hasLibGdxOptions; }
    bool hasAndEngineOptions() const { return m_hasAndEngineOptions; }
    bool supportsTextureSubPath() const { return m_supportsTextureSubPath; }
    bool supportsTrimSpriteNames() const { return m_supportsTrimSpriteNames; }
    bool supportsNPOT() const { return m_supportsNPOT; }
    RotationDirection rotationDirection() const { return m_rotationDirection; }

    // True when name is the identifier or one of the aliases (exact, case-sensitive).
    bool answersTo(const QString& identifier) const { return m_name == identifier || m_nameAliases.contains(identifier); }

    void setFileName(const QString& fileName) { m_fileName = fileName; }
    void setInput(const Settings* settings, const PackedTexture& texture);
    void setSmartUpdateKey(const QString& key) { m_smartUpdateKey = key; }

    // The file name set for this write, or the format's default.
    QString dataFileName() const;
    // The texture's file name without folders.
    QString textureFileName() const;
    // The texture's file name (without folders), behind the texture sub-path if one is set.
    QString textureFileNameRelative() const;
    // Placed sprites and their aliases, sorted by name.
    QList<PackedSprite> spritesForOutput() const;

protected:
    DataExporter(const DataExporter&) = default;

    const Settings* settings() const { return m_settings; }
    const PackedTexture& texture() const { return m_texture; }
    const QString& smartUpdateKey() const { return m_smartUpdateKey; }
    // The sprite's name in the data file: without its image extension when the settings
    // trim sprite names.
    QString nameInDataFile(const PackedSprite& sprite) const;

    QStringList m_nameAliases;
    bool m_supportsTrimming = true;
    bool m_supportsRotation = true;
    bool m_hasLibGdxOptions = false;
    bool m_hasAndEngineOptions = false;
    bool m_supportsTextureSubPath = true;
    bool m_supportsTrimSpriteNames = false;
    bool m_supportsNPOT = false;
    RotationDirection m_rotationDirection = Clockwise;

private:
    QString m_fileName;
    const Settings* m_settings = nullptr;
    PackedTexture m_texture;
    QString m_smartUpdateKey;
    QString m_name;
    QString m_displayName;
    QString m_description;
    QString m_fileFilter;
    QString m_fileExtension;
};
