#pragma once

#include "packer/results/PackedTexture.h"

#include <QString>

class PackerCore;
class Settings;

// Writes the outputs of one variant: the texture through the texture writer its format
// asks for, then the data file through the chosen data exporter. Files are replaced
// only once their new contents are complete, so a failure keeps the previous outputs.
class PackerOutput
{
public:
    explicit PackerOutput(PackerCore& engine);

    // Fills in default file names for what the settings leave empty.
    void prepareOutputFiles();
    static void makeOutputDirectory(const QString& fileName);
    void writeTexture(const PackedTexture& texture);
    void writeDataFile(const PackedTexture& texture);

private:
    PackerCore& m_engine;
};
