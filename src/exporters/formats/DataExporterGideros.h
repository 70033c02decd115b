#pragma once

#include "exporters/DataExporter.h"

// Gideros texture pack: one line per sprite with its frame and trim margins.
class DataExporterGideros : public DataExporter
{
public:
    DataExporterGideros();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};
