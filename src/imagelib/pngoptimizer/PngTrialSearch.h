#pragma once

#include "PngTrialParams.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <mutex>

class PngStreamWriter;

// Runs the trial encodings on several threads. Every trial is independent; a shared bound (the
// smallest IDAT found so far) lets trials give up early, exactly as the one-by-one search
// would. The streams of the smallest trials are kept, so the winner need not be encoded again.
class PngTrialSearch
{
public:
    static constexpr quint32 TooBig = 0x80000000u;

    // preferredFilter is the filter most likely to win; its trials start first so that the
    // bound tightens early. The order in which trials run never changes which one wins.
    PngTrialSearch(const PngStreamWriter& writer, const QVector<PngTrialParams>& trials, quint32 maxIdatSize,
                   int preferredFilter);

    // maxThreads 1 runs the trials one after another in the calling thread.
    void run(int maxThreads);

    quint32 idatSize(int trial) const { return m_sizes.at(trial); }
    quint64 plteTrnsTotal() const { return m_plteTrnsTotal; }
    // The stream of a trial whose IDAT is the smallest; empty for any other trial.
    QByteArray takeStream(int trial);
    // The first failure of a trial (not a trial that grew too big), or empty.
    QString error() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

    // Small images are searched faster one trial after another: the bound from the first
    // trial cuts the others short, and threads would only compete for the cores.
    static int threadsFor(int trialCount, quint64 imageBytes, quint64 expectedStreamSize);

private:
    void runTrial(int trial);

    const PngStreamWriter& m_writer;
    const QVector<PngTrialParams> m_trials;
    QVector<int> m_runOrder;
    QAtomicInteger<quint32> m_bound;
    QVector<quint32> m_sizes;
    std::mutex m_mutex; // not QMutex: a ThreadSanitizer build sees how this one orders the trials
    quint32 m_smallest = TooBig;
    QHash<int, QByteArray> m_smallestStreams;
    quint64 m_plteTrnsTotal = 0;
    QString m_error;
    QStringList m_warnings;
};
