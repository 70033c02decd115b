#include "DataExporterRegistry.h"

#include "formats/DataExporterAGK.h"
#include "formats/DataExporterAndEngine.h"
#include "formats/DataExporterBHive.h"
#include "formats/DataExporterCEGUI.h"
#include "formats/DataExporterGideros.h"
#include "formats/DataExporterMoai.h"
#include "formats/DataExporterSlick2D.h"
#include "formats/DataExporterXML.h"

// The built-in data formats, in the order lookups and the format list see them first.
// Each format registers here once; template exporters follow later.
void DataExporterRegistry::registerBuiltInExporters()
{
    registerExporter(std::make_unique<DataExporterGideros>());
    registerExporter(std::make_unique<DataExporterCEGUI>());
    registerExporter(std::make_unique<DataExporterAndEngine>());
    registerExporter(std::make_unique<DataExporterAGK>());
    registerExporter(std::make_unique<DataExporterSlick2D>());
    registerExporter(std::make_unique<DataExporterMoai>());
    registerExporter(std::make_unique<DataExporterBHive>());
    registerExporter(std::make_unique<DataExporterXML>());
}
