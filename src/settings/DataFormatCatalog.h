#pragma once

#include <QString>
#include <QStringList>

// What the settings document needs to know of a data format.
struct DataFormatCapabilities
{
    bool supportsTrimming = true;
    bool supportsRotation = true;
    bool supportsNPOT = false;
    // How rotated sprites are turned in the data format: 0 clockwise, 1 counter-clockwise.
    int rotationDirection = 0;
};

// The settings document's view of the data exporter registry. The exporters library
// installs the real registry at start-up; the settings library never links upwards.
class DataFormatCatalog
{
public:
    virtual ~DataFormatCatalog() = default;

    // Looks up an exporter by id or alias (exact, case-sensitive, registry order).
    virtual bool find(const QString& idOrAlias, DataFormatCapabilities* capabilities) const = 0;
    // The ids of all registered exporters, in registry order.
    virtual QStringList ids() const = 0;

    static void install(const DataFormatCatalog* catalog);
    // The installed catalog, or null before one is installed.
    static const DataFormatCatalog* installed();
};
