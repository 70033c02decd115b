/*
 * Runs one PNG through reading, lossless reduction, a search over compression settings, and
 * output. Control starts in optimize(), which resets the state of the previous run, fills m_status
 * and m_image through readInput(), and then either searches for a better encoding or copies the
 * input. m_status.newIdatNeeded steers that choice: once it is set, the original image data can no
 * longer be reused. Failures travel as exceptions up to optimize(), which turns them into the
 * returned text, while the log and the totals stay in members for the accessors.
 */
#include "PngOptimizerEngine.h"

#include "PngImageReducer.h"
#include "PngOptimizerFailure.h"
#include "PngStreamReader.h"
#include "PngStreamWriter.h"
#include "PngTrialPlan.h"
#include "PngTrialSearch.h"

#include <QBuffer>
#include <QIODevice>

#include <new>

namespace {

// The cast gives the variadic print calls exactly the type %lu reads; a quint64 would be misread
// where unsigned long has 32 bits.
unsigned long printable(quint64 size)
{
    return static_cast<unsigned long>(size);
}

} // namespace

PngOptimizerEngine::PngOptimizerEngine(const PngOptimizerOptions& options)
    : m_userOptions(options)
    , m_options(options)
{
}

void PngOptimizerEngine::reset()
{
    // Starting again from the user's options keeps the switches forced by preset 0 out of the
    // stored settings.
    m_options = m_userOptions;
    if (m_options.presetLevel == 0) {
        m_options.noBitDepthReduction = 1;
        m_options.noColorTypeReduction = 1;
        m_options.noPaletteReduction = 1;
        m_options.noIDATRecoding = 1;
    }
    m_status = PngInputStatus();
    m_image.clear();
    m_log.clear();
    m_reductions = 0;
    m_trialCount = 0;
    m_trials.clear();
    m_best = PngTrialParams();
    m_bestIdatSize = 0;
    m_maxIdatSize = 0;
    m_outputPlteTrnsTotal = 0;
    m_outputIdatTotal = 0;
    m_outputFileSize = 0;
    m_inputDescription.clear();
    m_outputDescription.clear();
}

QString PngOptimizerEngine::optimize(QIODevice* input, QIODevice* output)
{
    reset();
    QString error;
    try {
        readInput(input);
        // This check follows the reduction as well, because the reducer's complaints are routed
        // through the reader.
        if (m_status.inputErrors) {
            m_log.print("Recoverable errors found in input.\n");
            throw PngOptimizerFailure{QStringLiteral("Previous error(s) not fixed")};
        }
        // Without a PNG datastream there is no IDAT to copy, so encoding goes ahead even when the
        // user disabled recoding.
        if (!m_status.hasPngDatastream) {
            m_status.newIdatNeeded = true;
        } else if (m_options.noIDATRecoding && m_status.newIdatNeeded) {
            m_log.print("IDAT recoding is necessary, but is disabled by the user.\n");
            throw PngOptimizerFailure{QStringLiteral("Can't continue")};
        }
        if (m_status.digitalSignature) {
            m_log.print("Digital signature found in input.\n");
            throw PngOptimizerFailure{QStringLiteral("Can't optimize digitally-signed files")};
        }
        if (m_status.hasPngDatastream)
            m_log.print("Input IDAT size = %lu bytes\n", printable(m_status.idatTotal));
        m_log.print("Input file size = %lu bytes\n", printable(m_status.fileSize));
        if (!m_options.noIDATRecoding || m_status.newIdatNeeded)
            searchAndWrite(input, output);
        else
            copyInput(input, output);
        logSummary();
    } catch (const PngOptimizerFailure& failure) {
        error = failure.message;
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("Out of memory");
    }
    // Success is the null string, so isNull() is tested rather than isEmpty(): a failure with an
    // empty message still counts as one.
    if (!error.isNull())
        m_log.printText(QStringLiteral("Error: %1\n").arg(error));
    m_image.clear();
    return error;
}

QString PngOptimizerEngine::optimize(const QByteArray& input, QByteArray& output)
{
    // QBuffer needs a non-const array. The copy also keeps the data alive if the caller passes the
    // same array as input and output, since output is cleared before reading.
    QByteArray inputCopy = input;
    QBuffer source(&inputCopy);
    source.open(QIODevice::ReadOnly);
    output.clear();
    QBuffer target(&output);
    target.open(QIODevice::WriteOnly);
    return optimize(&source, &target);
}

// Each switch removes its group from 0x3FF: without bit depth reductions 0x3FC remains, without
// colour type reductions as well 0x300, and with all three switches 0. Depends on m_status, so the
// input must have been read.
int PngOptimizerEngine::reductionMask() const
{
    int mask = PngImageReducer::All;
    if (m_options.noBitDepthReduction)
        mask &= ~PngImageReducer::BitDepthGroup;
    if (m_options.noColorTypeReduction)
        mask &= ~PngImageReducer::ColorTypeGroup;
    if (m_options.noPaletteReduction)
        mask &= ~PngImageReducer::PaletteGroup;
    // Image data that will be copied as it stands must keep its pixel format, so nothing may be
    // reduced.
    if ((m_options.noIDATRecoding && m_status.hasPngDatastream) || m_status.digitalSignature)
        mask = 0;
    return mask;
}

void PngOptimizerEngine::readInput(QIODevice* input)
{
    PngStreamReader reader(input, m_status, m_log);
    reader.read(m_image);
    m_inputDescription = PngOptimizerLog::imageDescription(m_image, PngOptimizerLog::AllPieces);
    m_outputDescription = m_inputDescription;
    m_log.printText(m_inputDescription + QLatin1Char('\n'));

    int mask = reductionMask();
    // APNG frames in fdAT chunks share the header and palette of the main image, so changing its
    // format alone would leave them undecodable.
    if (m_status.pngDataAtOffset0 && m_status.severalImages && mask) {
        m_log.print("Can't reliably reduce APNG file; disabling reductions.\n");
        mask = 0;
    }
    PngImageReducer reducer(m_image, [&reader](const char* message) { reader.warn(message); });
    m_reductions = reducer.reduceImage(mask);
    if (m_reductions) {
        m_log.printText(QStringLiteral("Reducing image to ")
                        + PngOptimizerLog::imageDescription(m_image, PngOptimizerLog::Bits | PngOptimizerLog::Colors)
                        + QLatin1Char('\n'));
    }
    // Interlacing changes the order of the pixels inside IDAT, so the old data cannot serve the
    // new setting.
    if (m_options.interlace != m_image.interlaceMethod) {
        m_status.newIdatNeeded = true;
        m_image.interlaceMethod = m_options.interlace;
    }
}

void PngOptimizerEngine::searchAndWrite(QIODevice* input, QIODevice* output)
{
    // Trials compete against the input's IDAT, PLTE and tRNS together: 10000 bytes of IDAT and a
    // 780-byte PLTE give a limit of 10780. When new data is required anyway, the input sets no
    // limit.
    m_maxIdatSize = m_status.newIdatNeeded ? 0x7FFFFFFF : m_status.idatTotal + m_status.plteTrnsTotal;
    PngStreamWriter writer(m_image, m_options.windowBits);
    QByteArray best = runTrials(writer);

    // Palette chunks count too: 9300 bytes of IDAT plus a new 780-byte PLTE do not beat an input
    // of 10000 bytes without a palette. A tie keeps the input, and the reduced image is then
    // dropped.
    if (m_outputPlteTrnsTotal + m_bestIdatSize < m_status.idatTotal + m_status.plteTrnsTotal)
        m_status.newIdatNeeded = true;
    if (!m_status.newIdatNeeded) {
        copyInput(input, output);
        return;
    }
    m_log.print("\nSelecting parameters:\n  zc = %d  zm = %d  zs = %d  f = %d", m_best.compressionLevel,
                m_best.memoryLevel, m_best.strategy, m_best.filter);
    if (m_bestIdatSize != 0)
        m_log.print("\t\tIDAT size = %lu", printable(m_bestIdatSize));
    m_log.print("\n");
    // No stream is at hand when the search was skipped or kept no winner, so the chosen settings
    // are encoded here and the totals come from that encoding.
    if (best.isEmpty()) {
        const PngEncoding encoding = writer.encode(m_best, nullptr);
        if (!encoding.error.isEmpty())
            throw PngOptimizerFailure{encoding.error};
        best = encoding.stream;
        m_outputIdatTotal = encoding.idatTotal;
        m_outputPlteTrnsTotal = encoding.plteTrnsTotal;
    }
    writeStream(output, best);
    m_outputDescription = PngOptimizerLog::imageDescription(m_image, PngOptimizerLog::AllPieces);
}

// Returns the stream of the winning trial when one was kept.
QByteArray PngOptimizerEngine::runTrials(const PngStreamWriter& writer)
{
    const PngTrialPlan plan(m_options, m_image.bitDepth < 8 || m_image.isPalette());
    const QVector<PngTrialParams> trials = plan.trials();
    m_trialCount = plan.trialCount();
    // A single candidate that must be used anyway needs no comparison; the caller encodes it once.
    // The size 0 keeps an unknown IDAT size out of the log.
    if (trials.size() == 1 && m_status.newIdatNeeded) {
        m_best = plan.lowestParams();
        m_bestIdatSize = 0;
        return QByteArray();
    }

    m_log.print("\nTrying:\n");
    const bool lowBitDepthOrPalette = m_image.bitDepth < 8 || m_image.isPalette();
    // Clamping comes before narrowing, as a total of 0x100000010 would otherwise shrink to a limit
    // of 0x10.
    PngTrialSearch search(writer, trials, quint32(qMin<quint64>(m_maxIdatSize, 0x7FFFFFFF)), lowBitDepthOrPalette ? 0 : 5);
    const quint64 imageBytes = quint64(m_image.rowBytes()) * m_image.height;
    search.run(m_maxThreads > 0 ? m_maxThreads : PngTrialSearch::threadsFor(trials.size(), imageBytes, m_status.idatTotal));
    QStringList warnings = search.warnings();
    warnings.removeDuplicates();   // every trial repeats the same complaint about the settings
    for (const QString& warning : qAsConst(warnings))
        m_log.printText(QStringLiteral("Warning: %1\n").arg(warning));
    if (!search.error().isEmpty())
        throw PngOptimizerFailure{search.error()};

    m_bestIdatSize = PngTrialSearch::TooBig;
    int bestTrial = -1;
    // Results are compared and logged in plan order after the search has run, not in the order in
    // which threads finish. Trials that gave up are recorded too, so m_trials matches the plan
    // index by index.
    for (int i = 0; i < trials.size(); ++i) {
        const PngTrialParams& params = trials.at(i);
        const quint32 size = search.idatSize(i);
        m_trials.append(PngTrialRecord{params, size});
        m_log.print("  zc = %d  zm = %d  zs = %d  f = %d", params.compressionLevel, params.memoryLevel, params.strategy,
                    params.filter);
        if (size == PngTrialSearch::TooBig) {
            m_log.print("\t\tIDAT too big\n");
            continue;
        }
        m_log.print("\t\tIDAT size = %lu\n", printable(size));
        if (PngTrialPlan::replacesBest(size, quint32(m_bestIdatSize), m_best.strategy)) {
            m_best = params;
            m_bestIdatSize = size;
            bestTrial = i;
        }
    }
    // Needed even without a winner, because the caller adds it to the best size.
    m_outputPlteTrnsTotal = search.plteTrnsTotal();
    if (bestTrial < 0)
        return QByteArray();
    m_outputIdatTotal = m_bestIdatSize;
    return search.takeStream(bestTrial);
}

void PngOptimizerEngine::writeStream(QIODevice* output, const QByteArray& stream)
{
    // A short write counts as failure just like -1, and the file size is recorded only after a
    // complete write.
    if (output->write(stream) != stream.size())
        throw PngOptimizerFailure{QStringLiteral("Can't write the output file")};
    m_outputFileSize = quint64(stream.size());
}

// Works from the input stream, not from m_image, so reductions made earlier do not reach the
// output. The totals replace those left by the trials.
void PngOptimizerEngine::copyInput(QIODevice* input, QIODevice* output)
{
    m_bestIdatSize = m_status.idatTotal;
    const PngStreamWriter::CopyTotals totals
        = PngStreamWriter::copyStream(input, output, quint32(qMin<quint64>(m_status.idatTotal, 0x7FFFFFFF)));
    m_outputIdatTotal = totals.idatTotal;
    m_outputPlteTrnsTotal = totals.plteTrnsTotal;
    m_outputFileSize = totals.fileSize;
}

void PngOptimizerEngine::logSummary()
{
    m_log.print("\nOutput IDAT size = %lu bytes", printable(m_outputIdatTotal));
    // The percentage needs an input IDAT size to compare with, which exists only for a PNG
    // datastream.
    if (m_status.hasPngDatastream) {
        m_log.printText(QStringLiteral(" (") + PngOptimizerLog::sizeDifference(m_status.idatTotal, m_outputIdatTotal, false)
                        + QLatin1Char(')'));
    }
    m_log.print("\nOutput file size = %lu bytes (", printable(m_outputFileSize));
    m_log.printText(PngOptimizerLog::sizeDifference(m_status.fileSize, m_outputFileSize, true) + QStringLiteral(")\n"));
}
