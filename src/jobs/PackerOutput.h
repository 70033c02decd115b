#pragma once

#include "packer/results/PackedTexture.h"
#include "settings/core/AtomicFileWriter.h"

#include <QString>

class PackerCore;
class Settings;

// Writes the outputs of one variant: the texture through the texture writer its format
// asks for, then the data file through the chosen data exporter. Both are written whole
// and checked beside their targets first; commit() then replaces the two together, so a
// failure at any point keeps the previous pair. Make, use and destroy it on one thread.
class PackerOutput
{
public:
    explicit PackerOutput(PackerCore& engine);

    // Fills in default file names for what the settings leave empty.
    void prepareOutputFiles();
    static void makeOutputDirectory(const QString& fileName);
    // Stage the texture and the data file (every file a template exporter writes);
    // throw Error when one cannot be written whole.
    void writeTexture(const PackedTexture& texture);
    void writeDataFile(const PackedTexture& texture);
    // Replaces the outputs staged since the last commit, texture first; throws Error 12
    // naming the file that could not be replaced.
    void commit();

private:
    PackerCore& m_engine;
    // Holds the staged files until commit(); discards them when the output is abandoned.
    AtomicFileWriter::Batch m_staged;
};
