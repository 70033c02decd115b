#pragma once

#include "exporters/DataExporter.h"

#include <QTextStream>

// JSON data file for web pages and JavaScript frameworks. Variant 0 keys the frames by
// sprite name, variant 1 lists them in an array with their names, variant 2 (Unity)
// writes the text of variant 0 under the extension "txt". The text is written line by
// line: its layout is part of the format.
class DataExporterJSON : public DataExporter
{
public:
    enum Variant
    {
        Hash = 0,
        Array = 1,
        Unity = 2
    };

    explicit DataExporterJSON(int variant);

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;

    int variant() const { return m_variant; }

private:
    void writeFrame(QTextStream& out, const PackedSprite& sprite) const;
    void writeMeta(QTextStream& out) const;

    int m_variant;
};
