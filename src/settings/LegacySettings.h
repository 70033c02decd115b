#pragma once

#include <QDir>
#include <QHash>
#include <QPair>
#include <QSize>
#include <QStringList>
#include <QVariant>

class Settings;

// The contents of one project file of the older binary format: a header and one map
// from key to value, written with QDataStream. Read, then converted into a Settings
// document; never written.
class LegacySettings
{
public:
    using NamedNumber = QPair<int, QString>;

    LegacySettings();

    // Fills the store from an older project file. Throws Error 22 for a file that cannot
    // be opened or is damaged, Error 20 for unsupported file names.
    void readLegacyProject(const QString& fileName);
    // A new document built from the store; the caller owns it. Throws Error.
    Settings* convertLegacySettings() const;

    void resetToDefaults();
    void resolvePaths(const QDir& projectDirectory);

    // The stored value, or fallback when the key is missing or its value is null.
    QVariant value(const QString& key, const QVariant& fallback) const;
    // Stores the value unless an equal one is stored already; no checks.
    void setValue(const QString& key, const QVariant& value);
    // Stores the value after the key's check; throws the key's Error.
    void setCheckedValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const { return m_values.contains(key); }

    // Typed reads with the key's fallback when the key is missing, null or unconvertible.
    bool boolValue(const QString& key) const;
    int intValue(const QString& key) const;
    uint uintValue(const QString& key) const;
    float floatValue(const QString& key) const;
    QString stringValue(const QString& key) const;
    QStringList stringListValue(const QString& key) const;
    QSize sizeValue(const QString& key) const;

    void setOutputFormat(int number);
    void setDitherType(int number);
    void setDataFormat(const QString& name);
    void setAlgorithm(const QString& name);

    static QList<NamedNumber> legacyPixelFormats();
    static const QList<NamedNumber>& legacyDitherTypes();
    static int legacyPixelFormatFromName(const QString& name);
    int legacyDitherTypeFromName() const;
    // The id of the layout algorithm with exactly this name; throws Error 18.
    static int findAlgorithmByName(const QString& name);

private:
    QHash<QString, QVariant> m_values;
};
