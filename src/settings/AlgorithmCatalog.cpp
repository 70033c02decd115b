/*
 * Keeps one process-wide catalog pointer; a later install() replaces it, and the catalog is not
 * deleted here.
 */
#include "AlgorithmCatalog.h"

#include <atomic>

namespace {
std::atomic<const AlgorithmCatalog*> installedCatalog{nullptr};
}

void AlgorithmCatalog::install(const AlgorithmCatalog* catalog)
{
    installedCatalog.store(catalog);
}

const AlgorithmCatalog* AlgorithmCatalog::installed()
{
    return installedCatalog.load();
}
