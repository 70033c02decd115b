#pragma once

#include "exporters/DataExporter.h"

// Slick2D sprite-sheet definition: the texture name, then a block of lines per sprite.
class DataExporterSlick2D : public DataExporter
{
public:
    DataExporterSlick2D();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};
