#pragma once

#include "PngInputStatus.h"
#include "PngOptimizerImage.h"
#include "PngOptimizerLog.h"
#include "PngOptimizerOptions.h"
#include "PngTrialParams.h"

#include <QString>
#include <QVector>

class QIODevice;

// One trial of the last run and the size of its IDAT data (PngTrialSearch::TooBig when the
// trial gave up because it could not win).
struct PngTrialRecord
{
    PngTrialParams params;
    quint32 idatSize = 0;
};

// Optimises one PNG stream: reads it, reduces the image losslessly, searches the zlib and filter
// settings for the smallest image data and writes the winner, or copies the input (with its
// IDAT chunks joined) when re-encoding does not pay.
class PngOptimizerEngine
{
public:
    explicit PngOptimizerEngine(const PngOptimizerOptions& options);

    // The error text, or a null string on success. The input is positioned at the start of a
    // PNG stream; the output is open for writing.
    QString optimize(QIODevice* input, QIODevice* output);
    // The same for a stream held in memory; output receives the optimised stream.
    QString optimize(const QByteArray& input, QByteArray& output);

    // 0 uses every core; 1 runs the trials one after another.
    void setMaxThreads(int threads) { m_maxThreads = threads; }

    // What the last run did.
    const PngInputStatus& inputStatus() const { return m_status; }
    int reductions() const { return m_reductions; }
    int trialCount() const { return m_trialCount; }
    const QVector<PngTrialRecord>& trials() const { return m_trials; }
    PngTrialParams bestParams() const { return m_best; }
    quint64 outputIdatSize() const { return m_outputIdatTotal; }
    quint64 outputFileSize() const { return m_outputFileSize; }
    QString inputDescription() const { return m_inputDescription; }
    // The written image: the reduced one when new image data was written, else the input's.
    QString outputDescription() const { return m_outputDescription; }
    QString logText() const { return m_log.text(); }

private:
    void reset();
    void readInput(QIODevice* input);
    int reductionMask() const;
    void searchAndWrite(QIODevice* input, QIODevice* output);
    QByteArray runTrials(const class PngStreamWriter& writer);
    void writeStream(QIODevice* output, const QByteArray& stream);
    void copyInput(QIODevice* input, QIODevice* output);
    void logSummary();

    const PngOptimizerOptions m_userOptions;
    PngOptimizerOptions m_options;
    PngInputStatus m_status;
    PngOptimizerImage m_image;
    PngOptimizerLog m_log;
    int m_maxThreads = 0;
    int m_reductions = 0;
    int m_trialCount = 0;
    QVector<PngTrialRecord> m_trials;
    PngTrialParams m_best;
    quint64 m_bestIdatSize = 0;
    quint64 m_maxIdatSize = 0;
    quint64 m_outputPlteTrnsTotal = 0;
    quint64 m_outputIdatTotal = 0;
    quint64 m_outputFileSize = 0;
    QString m_inputDescription;
    QString m_outputDescription;
};
