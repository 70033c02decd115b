#pragma once

#include "exporters/DataExporter.h"

// Generic XML: one "sprite" element per sprite with its frame, trim and rotation.
class DataExporterXML : public DataExporter
{
public:
    DataExporterXML();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};
