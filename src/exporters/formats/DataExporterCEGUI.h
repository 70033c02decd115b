#pragma once

#include "exporters/DataExporter.h"

// CEGUI / OGRE Imageset: one "Image" element per sprite.
class DataExporterCEGUI : public DataExporter
{
public:
    DataExporterCEGUI();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};
