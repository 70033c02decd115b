#pragma once

#include "exporters/DataExporter.h"

class DataFileContent;

// AndEngine: an XML texture description with the loading options and one
// "textureregion" per sprite, and a Java interface that numbers the sprites by name.
// Both are checked and built before either file is written; the Java file goes first,
// so that a data file on disk always comes with its definitions.
class DataExporterAndEngine : public DataExporter
{
public:
    DataExporterAndEngine();

    std::unique_ptr<DataExporter> clone() const override;
    void write() override;
    QString defaultFileName() const override;
    // AndEngine cannot place trimmed sprites, whatever the flag says.
    bool supportsTrimming() const override { return false; }

private:
    QByteArray dataFileContent(const QString& fileName) const;
    DataFileContent javaFileContent(const QString& javaFileName) const;
};
