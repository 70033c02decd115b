/*
 * Stages the texture and the data file named in the engine's settings, then puts them in place
 * with one commit(). prepareOutputFiles() comes first, because the write methods take their target
 * names from the settings as they stand. Each write method checks that the batch holds its file
 * and throws if not, so a caller that lets the Error pass never gets to commit().
 */
#include "PackerOutput.h"

#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "packer/PackerCore.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"
#include "exporters/textures/ImageExporter.h"
#include "exporters/textures/TextureFormats.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// Never returns null: an unknown format id ends in Error 36, so callers use the result unchecked.
std::unique_ptr<DataExporter> dataExporterFor(const Settings& settings)
{
    std::unique_ptr<DataExporter> exporter = DataExporterRegistry::instance().createWriter(settings.dataFormat());
    if (!exporter)
        throw Error(36, QStringLiteral("Exporter with id %1 not found!").arg(settings.dataFormat()));
    return exporter;
}

} // namespace

PackerOutput::PackerOutput(PackerCore& engine)
    : m_engine(engine)
{
}

void PackerOutput::prepareOutputFiles()
{
    // The defaults go into the engine's own settings object, where the write methods find them
    // later.
    Settings* settings = m_engine.settings();
    if (settings->dataFileName().isEmpty())
        settings->setDataFileName(GFileName(dataExporterFor(*settings)->defaultFileName()));
    if (settings->textureFileName().isEmpty())
        settings->setTextureFileName(GFileName(QStringLiteral("out.png")));
}

void PackerOutput::makeOutputDirectory(const QString& fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
}

void PackerOutput::writeTexture(const PackedTexture& texture)
{
    const Settings* settings = m_engine.settings();
    const QString fileName = settings->textureFileName().toString();
    makeOutputDirectory(fileName);
    emit m_engine.activity(1, QStringLiteral("Writing sprite sheet to %1").arg(fileName));
    std::unique_ptr<ImageExporter> writer = createTextureWriter(settings->textureFormat(), settings->pngOptimizationLevel());
    writer->setFileName(fileName);
    writer->write(settings, texture);
    // The outcome of write() shows only here: the batch must hold the file under exactly the name
    // given to the writer.
    if (!m_staged.holds(fileName))
        throw Error(12, QStringLiteral("Failed to write file %1").arg(fileName));
}

void PackerOutput::writeDataFile(const PackedTexture& texture)
{
    const Settings* settings = m_engine.settings();
    std::unique_ptr<DataExporter> exporter = dataExporterFor(*settings);
    const QString fileName = settings->dataFileName().toString();
    makeOutputDirectory(fileName);
    exporter->setFileName(fileName);
    emit m_engine.activity(1, QStringLiteral("Writing data for %1 to %2").arg(settings->dataFormat(), exporter->dataFileName()));
    exporter->setInput(settings, texture);
    // The text must be set before this point, by isSheetUnchanged() or setSmartUpdateKeyText(), or
    // the exporter gets an old or empty key.
    exporter->setSmartUpdateKey(m_engine.smartUpdateKeyText());
    exporter->write();
    // Asks for the name the exporter reports, which need not equal the one passed to
    // setFileName().
    if (!m_staged.holds(exporter->dataFileName()))
        throw Error(11, QStringLiteral("Failed to write file %1").arg(exporter->dataFileName()));
}

void PackerOutput::commit()
{
    QString reason;
    if (!m_staged.commit(&reason))
        throw Error(12, QStringLiteral("Failed to replace %1").arg(reason));
}
