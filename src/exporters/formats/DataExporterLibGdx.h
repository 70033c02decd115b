#pragma once

#include "exporters/DataExporter.h"

#include <QTextStream>

class LibGdxRegion;

// Texture atlas text file of the libGDX framework: a page header for the texture, then
// one block per region. Rotated sprites lie turned counter-clockwise in the texture.
class DataExporterLibGdx : public DataExporter
{
public:
    DataExporterLibGdx();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;

    // The pixel format as libGDX names it, or a null string when libGDX has no such format.
    static QString pixelFormatName(int outputFormat);

private:
    void writePageHeader(QTextStream& out, const QString& formatName) const;
};

void writeLibGdxRegion(QTextStream& out, const LibGdxRegion& region);
