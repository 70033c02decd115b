/*
 * Turns a parsed exporter description and the packed texture into data files. The public
 * constructor reads the description and delegates to the private one, which fills the base class's
 * fields and keeps the template list. write() joins output names, templates and rendered texts by
 * position, all in the order of m_files. The variables are built once per write, so the templates
 * work from the same sprites, settings and texture data.
 */
#include "DataExporterGeneric.h"

#include "settings/model/AlgorithmBasicSettings.h"
#include "settings/model/AlgorithmSettings.h"
#include "ExporterDescription.h"
#include "TemplateLookups.h"
#include "TemplateRenderer.h"
#include "settings/core/AtomicFileWriter.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

// The description is read before the base is built, so lookups must exist first.
ExporterDescription readDescription(const QString& directory)
{
    registerTemplateLookups();
    return ExporterDescription::read(directory);
}

// Returns an ascending comparison for the sort key, or an empty function for a key it doesn't
// know, which the caller takes as a sign to leave the order alone.
std::function<bool(const PackedSprite&, const PackedSprite&)> basicLayoutOrder(int sortBy)
{
    const auto byKey = [](auto key) {
        return [key](const PackedSprite& a, const PackedSprite& b) { return key(a.layoutSize()) < key(b.layoutSize()); };
    };
    switch (sortBy) {
    case AlgorithmBasicSettings::Name:
        return [](const PackedSprite& a, const PackedSprite& b) { return a.name() < b.name(); };
    case AlgorithmBasicSettings::Width:
        return byKey([](const QSize& size) { return size.width(); });
    case AlgorithmBasicSettings::Height:
        return byKey([](const QSize& size) { return size.height(); });
    case AlgorithmBasicSettings::Area:
        // The product is taken in 64 bits: 50000 by 50000 is 2500000000, above the 32-bit int
        // limit of 2147483647.
        return byKey([](const QSize& size) { return qint64(size.width()) * size.height(); });
    case AlgorithmBasicSettings::Circumference:
        return byKey([](const QSize& size) { return size.width() + size.height(); });
    default:
        return nullptr;
    }
}

} // namespace

DataExporterGeneric::DataExporterGeneric(const QString& directory)
    : DataExporterGeneric(readDescription(directory))
{
}

DataExporterGeneric::DataExporterGeneric(const ExporterDescription& description)
    : DataExporter(description.name, description.displayName, description.description, description.fileFilter,
                   description.fileExtension)
    , m_version(description.version)
    , m_directory(description.directory)
    , m_defaultName(description.defaultFileName)
    , m_files(description.files)
{
    m_nameAliases = description.nameAliases;
    m_supportsRotation = description.supportsRotation;
    m_rotationDirection = description.rotationDirection == 1 ? CounterClockwise : Clockwise;
    m_supportsTrimming = description.supportsTrimming;
    m_supportsNPOT = description.supportsNPOT;
}

std::unique_ptr<DataExporter> DataExporterGeneric::clone() const
{
    return std::unique_ptr<DataExporter>(new DataExporterGeneric(*this));
}

QStringList DataExporterGeneric::outputFileNames() const
{
    const QString dataFile = dataFileName();
    const QString suffix = QLatin1Char('.') + fileExtension();
    // With extension "plist" and templates for "h" and "plist", "hero.plist" gives the base "hero"
    // and the names "hero.h" and "hero.plist". A data file named "hero.txt" keeps its full name as
    // base, so the first output becomes "hero.txt.h".
    const QString base = dataFile.endsWith(suffix, Qt::CaseInsensitive) ? dataFile.chopped(suffix.size()) : dataFile;
    QStringList names;
    for (const ExporterTemplateFile& file : m_files)
        names.append(QStringLiteral("%1.%2").arg(base, file.fileExtension));
    // The last entry takes the data file name as given, so its own case or extension survives.
    // m_files must not be empty here; ExporterDescription::read adds at least one entry or throws.
    names.last() = dataFile;
    return names;
}

void DataExporterGeneric::write()
{
    const QStringList outputs = outputFileNames();
    const QVariantHash variables = templateVariables();
    const TemplateRenderer renderer(m_directory);
    // All texts are rendered before the first file is written, so an exception from rendering
    // leaves the existing outputs as they were.
    QList<QByteArray> texts;
    for (int i = 0; i < m_files.size(); ++i)
        texts.append(renderer.render(m_files.at(i).templateName, variables, outputs.at(i)).toUtf8());
    for (int i = 0; i < outputs.size(); ++i) {
        QString reason;
        if (!AtomicFileWriter::write(outputs.at(i), texts.at(i), &reason))
            throw Error(19, QStringLiteral("Failed to open %1 for writing: %2").arg(outputs.at(i), reason));
    }
}

QVariantHash DataExporterGeneric::templateVariables() const
{
    return {
        {QStringLiteral("settings"), QVariant::fromValue(const_cast<Settings*>(settings()))},
        {QStringLiteral("sprites"), QVariant::fromValue(texture().sprites())},
        {QStringLiteral("allSprites"), QVariant::fromValue(allSpritesInLayoutOrder())},
        {QStringLiteral("smartUpdateKey"), smartUpdateKey()},
        {QStringLiteral("texture"), textureVariables()},
    };
}

QVariantMap DataExporterGeneric::textureVariables() const
{
    const QString textureFile = settings()->textureFileName().toString();
    const QFileInfo info(textureFile);
    // For "out/hero.v2.png", trimmedName is "hero.v2", as only the last suffix is dropped, and
    // fullName is "hero.v2.png".
    return {
        {QStringLiteral("size"), texture().size()},
        {QStringLiteral("absoluteFileName"), textureFile},
        {QStringLiteral("trimmedName"), info.completeBaseName()},
        {QStringLiteral("fullName"), info.fileName()},
    };
}

QList<PackedSprite> DataExporterGeneric::allSpritesInLayoutOrder() const
{
    QList<PackedSprite> sprites = texture().allSprites();
    const AlgorithmSettings* algorithm = settings()->algorithmSettings();
    std::function<bool(const PackedSprite&, const PackedSprite&)> less;
    bool descending = false;
    // Only "Basic" brings its own sort key and direction; for other algorithms the sprites are
    // sorted by name, ascending.
    if (algorithm->algorithmName() == QLatin1String("Basic")) {
        less = basicLayoutOrder(algorithm->basic()->sortBy());
        descending = algorithm->basic()->order() == AlgorithmBasicSettings::Descending;
    } else {
        less = basicLayoutOrder(AlgorithmBasicSettings::Name);
    }
    if (!less)
        return sprites;
    // Descending swaps the arguments instead of reversing the result, so equal sprites keep their
    // incoming order: widths A 4, B 8, C 4 give B, A, C, where a reversed ascending sort would
    // give B, C, A.
    if (descending)
        std::stable_sort(sprites.begin(), sprites.end(), [&less](const PackedSprite& a, const PackedSprite& b) { return less(b, a); });
    else
        std::stable_sort(sprites.begin(), sprites.end(), less);
    return sprites;
}
