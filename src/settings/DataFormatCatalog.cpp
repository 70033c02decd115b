/*
 * Publishes the exporter catalog through one atomic pointer, null until install(), without owning
 * the catalog.
 */
#include "DataFormatCatalog.h"

#include <atomic>

namespace {
std::atomic<const DataFormatCatalog*> installedCatalog{nullptr};
}

void DataFormatCatalog::install(const DataFormatCatalog* catalog)
{
    installedCatalog.store(catalog);
}

const DataFormatCatalog* DataFormatCatalog::installed()
{
    return installedCatalog.load();
}
