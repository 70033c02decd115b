/*
 * Fills the registry with the built-in formats while its constructor runs, so they are in place
 * before the first lookup and ahead of template exporters. Order matters: a lookup returns the
 * first exporter that answers to a name, and an exporter whose identifier is already answered to
 * is refused. The exporter constructors called here must not use DataExporterRegistry::instance(),
 * because that object is still being built.
 */
#include "DataExporterRegistry.h"

#include "exporters/formats/DataExporterAGK.h"
#include "exporters/formats/DataExporterAndEngine.h"
#include "exporters/formats/DataExporterBHive.h"
#include "exporters/formats/DataExporterCEGUI.h"
#include "exporters/formats/DataExporterCSS.h"
#include "exporters/formats/DataExporterCocos2d.h"
#include "exporters/formats/DataExporterCorona.h"
#include "exporters/formats/DataExporterGideros.h"
#include "exporters/formats/DataExporterJSON.h"
#include "exporters/formats/DataExporterLibGdx.h"
#include "exporters/formats/DataExporterMoai.h"
#include "exporters/formats/DataExporterSlick2D.h"
#include "exporters/formats/DataExporterSparrow.h"
#include "exporters/formats/DataExporterXML.h"

// The built-in data formats, in the order lookups and the format list see them first.
// Each format registers here once; template exporters follow later.
void DataExporterRegistry::registerBuiltInExporters()
{
    // One class can serve several formats: the constructor argument selects the variant, and each
    // instance needs an identifier of its own to be accepted.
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
    registerExporter(std::make_unique<DataExporterGideros>());
    registerExporter(std::make_unique<DataExporterCEGUI>());
    registerExporter(std::make_unique<DataExporterAndEngine>());
    registerExporter(std::make_unique<DataExporterAGK>());
    registerExporter(std::make_unique<DataExporterSlick2D>());
    registerExporter(std::make_unique<DataExporterMoai>());
    registerExporter(std::make_unique<DataExporterBHive>());
    // A format added at the end cannot take a name away from those above it.
    registerExporter(std::make_unique<DataExporterXML>());
}
