#pragma once

#include "exporters/DataExporter.h"

#include <QTextStream>

// Lua module for the sprite sheets of the Corona SDK: SpriteSheet.getSpriteSheetData()
// returns one frame table per sprite.
class DataExporterCorona : public DataExporter
{
public:
    DataExporterCorona();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;

private:
    void writeHeader(QTextStream& out) const;
};

void writeCoronaFrame(QTextStream& out, const QString& key, const PackedSprite& sprite);
