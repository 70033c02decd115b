#include "DataExporterRegistry.h"

// The built-in data formats, in the order lookups and the format list see them first.
// Each format registers here once; template exporters follow later.
void DataExporterRegistry::registerBuiltInExporters()
{
}
