/*
 * Collects search options through setters and then saves the image in two passes. Qt first encodes
 * the pixels as an ordinary PNG in memory, and the engine then rewrites that PNG into a second
 * buffer using the options. Only the finished result goes to disk. The setters that take ranges or
 * lists turn them into bit sets, in which bit n stands for value n, and throw before changing an
 * option if they refuse a value.
 */
#include "QPNGOptimizer.h"

#include "PngOptimizerEngine.h"
#include "PngOptimizerOptions.h"
#include "settings/core/AtomicFileWriter.h"

#include <QBuffer>

QPNGOptimizer::QPNGOptimizer(short presetLevel)
    : m_options(new PngOptimizerOptions)
{
    m_options->presetLevel = presetLevel;
}

QPNGOptimizer::~QPNGOptimizer() = default;

QPNGOptimizer& QPNGOptimizer::operator=(const QImage& image)
{
    // Only the pixels are replaced; the options set so far stay in force for the next save.
    QImage::operator=(image);
    return *this;
}

void QPNGOptimizer::setPresetOptimization(short level)
{
    m_options->presetLevel = level;
}

void QPNGOptimizer::setNeedInterlacing(bool interlace)
{
    m_options->interlace = interlace ? 1 : 0;
}

void QPNGOptimizer::setZlibWindowSize(unsigned short windowBits)
{
    m_options->windowBits = windowBits;
}

void QPNGOptimizer::setNeedBitDepthReduction(bool need)
{
    // The option is stored as a prohibition, so the flag is inverted here and in the three setters
    // below.
    m_options->noBitDepthReduction = need ? 0 : 1;
}

void QPNGOptimizer::setNeedColorTypeReduction(bool need)
{
    m_options->noColorTypeReduction = need ? 0 : 1;
}

void QPNGOptimizer::setNeedPaletteReduction(bool need)
{
    m_options->noPaletteReduction = need ? 0 : 1;
}

void QPNGOptimizer::setNeedIDATRecording(bool need)
{
    m_options->noIDATRecoding = need ? 0 : 1;
}

void QPNGOptimizer::setFilterRange(FilterRange range)
{
    // A negative filter has no bit to select; refusing it is safer than shifting by it.
    if (range.first > range.second || range.first < 0)
        throw IncorrectRange<FilterRange>(range);
    // The range 0 to 5 gives 0x3F. The loop stops at 31 because a shift by 32 or more is undefined
    // for a 32-bit value.
    quint32 filters = 0;
    for (int filter = range.first; filter <= qMin<int>(range.second, 31); ++filter)
        filters |= 1u << filter;
    m_options->filters = filters;
}

quint32 QPNGOptimizer::setOf(const QList<int>& values, unsigned maximum)
{
    quint32 set = 0;
    for (int value : values) {
        // The conversion turns a negative value into a huge one, so this one test refuses both
        // ends. The list {1, 9} gives 0x202, and an empty list gives 0.
        if (unsigned(value) > maximum)
            throw IncorrectRange<int>(value);
        set |= 1u << value;
    }
    return set;
}

void QPNGOptimizer::setCompressionLevels(const QList<int>& levels)
{
    m_options->compressionLevels = setOf(levels, 9);
}

void QPNGOptimizer::setMemoryLevels(const QList<int>& levels)
{
    m_options->memoryLevels = setOf(levels, 9);
}

void QPNGOptimizer::setCompressionStrategies(const QList<int>& strategies)
{
    m_options->strategies = setOf(strategies, 3);
}

QString QPNGOptimizer::save(const QString& fileName) const
{
    // Checked first, so a wrong name costs no encoding.
    if (!fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return QStringLiteral("PngOptimizer: Wrong extension");
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::ReadWrite))
        return QStringLiteral("PngOptimizer: Can't open memory buffer for saving");
    // The base class is named because save() in this class hides its overloads.
    if (!QImage::save(&buffer, "PNG"))
        return QStringLiteral("PngOptimizer: Failed to save file");
    // Writing left the position at the end; the engine has to read from the first byte.
    buffer.seek(0);

    PngOptimizerEngine engine(*m_options);
    QByteArray optimized;
    QBuffer target(&optimized);
    target.open(QIODevice::WriteOnly);
    const QString error = engine.optimize(&buffer, &target);
    if (!error.isEmpty())
        return QStringLiteral("PngOptimizer: Failed to write optimized png data: ") + error;
    // Written beside the destination, checked on disk and moved over it only when complete.
    QString reason;
    AtomicFileWriter::Step step = AtomicFileWriter::Writing;
    // The step tells a destination that could not be opened from a later failure, and the reason
    // is appended to either message.
    if (!AtomicFileWriter::write(fileName, optimized, &reason, &step)) {
        if (step == AtomicFileWriter::Opening)
            return QStringLiteral("PngOptimizer: Failed to open file for writing: ") + reason;
        return QStringLiteral("PngOptimizer: Failed to write optimized png data: ") + reason;
    }
    return QString();
}
