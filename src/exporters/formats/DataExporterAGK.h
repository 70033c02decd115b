#pragma once

#include "exporters/DataExporter.h"

// AppGameKit sub-images: one line per sprite, the fields separated by ":".
class DataExporterAGK : public DataExporter
{
public:
    DataExporterAGK();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};
