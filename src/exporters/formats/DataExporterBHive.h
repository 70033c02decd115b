#pragma once

#include "exporters/DataExporter.h"

// BHive: a JSON text with a "frames" and a "meta" object, in a fixed line layout.
class DataExporterBHive : public DataExporter
{
public:
    DataExporterBHive();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};
