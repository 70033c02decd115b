#pragma once

#include "settings/DataFormatCatalog.h"

#include <QList>
#include <QReadWriteLock>
#include <QStringList>

#include <memory>
#include <vector>

class DataExporter;

// All data exporters, built-in ones first, in a fixed lookup order. Lookups may run on
// any thread; the order never changes once an exporter is in, and the display order
// is a separate, sorted copy.
class DataExporterRegistry : public DataFormatCatalog
{
public:
    static DataExporterRegistry& instance();

    // The first exporter, in registration order, whose identifier or alias is name, or null.
    const DataExporter* exporter(const QString& name) const;
    QStringList exporterIds() const;
    // The exporters sorted by display name, for menus and lists.
    QList<const DataExporter*> sortedForDisplay() const;

    // Adds an exporter behind the others. Refused (false, nothing taken) when its
    // identifier is already an identifier or alias of a registered exporter.
    bool registerExporter(std::unique_ptr<DataExporter> exporter);

    // DataFormatCatalog
    bool find(const QString& idOrAlias, DataFormatCapabilities* capabilities) const override;
    QStringList ids() const override { return exporterIds(); }

    // Makes this registry the settings document's catalog of data formats.
    static void installAsDataFormatCatalog();

    // A new writer for the format name (an identifier or alias), or null: every write
    // works on an exporter of its own.
    std::unique_ptr<DataExporter> createWriter(const QString& name) const;

private:
    DataExporterRegistry();
    void registerBuiltInExporters();

    mutable QReadWriteLock m_lock;
    std::vector<std::unique_ptr<DataExporter>> m_exporters;
};
