#pragma once

#include "exporters/DataExporter.h"

// Moai SDK: a Lua chunk that returns the texture path and one table per sprite.
class DataExporterMoai : public DataExporter
{
public:
    DataExporterMoai();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};
