#include "DataExporterRegistry.h"

#include "formats/DataExporterCSS.h"
#include "formats/DataExporterCocos2d.h"
#include "formats/DataExporterCorona.h"
#include "formats/DataExporterJSON.h"
#include "formats/DataExporterLibGdx.h"
#include "formats/DataExporterSparrow.h"

// The built-in data formats, in the order lookups and the format list see them first.
// Each format registers here once; template exporters follow later.
void DataExporterRegistry::registerBuiltInExporters()
{
    registerExporter(std::make_unique<DataExporterCocos2d>(2));
    registerExporter(std::make_unique<DataExporterCocos2d>(1));
    registerExporter(std::make_unique<DataExporterCocos2d>(0));
    registerExporter(std::make_unique<DataExporterCorona>());
    registerExporter(std::make_unique<DataExporterSparrow>());
    registerExporter(std::make_unique<DataExporterLibGdx>());
    registerExporter(std::make_unique<DataExporterJSON>(DataExporterJSON::Hash));
    registerExporter(std::make_unique<DataExporterJSON>(DataExporterJSON::Unity));
    registerExporter(std::make_unique<DataExporterJSON>(DataExporterJSON::Array));
    registerExporter(std::make_unique<DataExporterCSS>());
}
