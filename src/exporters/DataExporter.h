#pragma once

#include <QString>
#include <QStringList>

// Base of the data-file writers. Each exporter describes itself through these fields;
// the writing operations are added by the concrete formats.
class DataExporter
{
public:
    enum RotationDirection
    {
        Clockwise = 0,
        CounterClockwise = 1
    };

    virtual ~DataExporter() = default;

    const QString& id() const { return m_id; }
    const QStringList& aliases() const { return m_aliases; }
    const QString& displayName() const { return m_displayName; }
    const QString& description() const { return m_description; }
    const QString& fileFilter() const { return m_fileFilter; }
    const QString& extension() const { return m_extension; }

    bool supportsTrimming() const { return m_supportsTrimming; }
    bool supportsRotation() const { return m_supportsRotation; }
    bool hasLibGdxOptions() const { return m_hasLibGdxOptions; }
    bool hasAndEngineOptions() const { return m_hasAndEngineOptions; }
    bool supportsTextureSubPath() const { return m_supportsTextureSubPath; }
    bool supportsTrimSpriteNames() const { return m_supportsTrimSpriteNames; }
    bool supportsNPOT() const { return m_supportsNPOT; }
    RotationDirection rotationDirection() const { return m_rotationDirection; }

    // True when name is the id or one of the aliases (exact, case-sensitive).
    bool answersTo(const QString& name) const { return m_id == name || m_aliases.contains(name); }

protected:
    QString m_id;
    QStringList m_aliases;
    QString m_displayName;
    QString m_description;
    QString m_fileFilter;
    QString m_extension;
    bool m_supportsTrimming = true;
    bool m_supportsRotation = true;
    bool m_hasLibGdxOptions = false;
    bool m_hasAndEngineOptions = false;
    bool m_supportsTextureSubPath = false;
    bool m_supportsTrimSpriteNames = false;
    bool m_supportsNPOT = false;
    RotationDirection m_rotationDirection = Clockwise;
};
