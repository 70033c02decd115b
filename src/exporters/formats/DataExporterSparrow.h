#pragma once

#include "exporters/DataExporter.h"

class QXmlStreamWriter;

// XML texture atlas of the Sparrow and Starling frameworks: a "TextureAtlas" element
// naming the texture with one "SubTexture" element per sprite.
class DataExporterSparrow : public DataExporter
{
public:
    DataExporterSparrow();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
};

void writeSparrowSubTexture(QXmlStreamWriter& writer, const PackedSprite& sprite);
