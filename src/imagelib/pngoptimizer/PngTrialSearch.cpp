/*
 * Tries each planned encoding once and records its size, so the caller can pick the winner
 * afterwards. The constructor settles the run order, run() shares the trials out among workers,
 * and each worker encodes through the common writer. Workers share one bound on the IDAT size,
 * which shrinks as smaller results arrive. Results are stored by trial index, not by run order,
 * and should be read only after run() has returned.
 */
#include "PngTrialSearch.h"

#include "PngStreamWriter.h"
#include "imagelib/ThreadHandOver.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <new>

PngTrialSearch::PngTrialSearch(const PngStreamWriter& writer, const QVector<PngTrialParams>& trials, quint32 maxIdatSize,
                               int preferredFilter)
    : m_writer(writer)
    , m_trials(trials)
    , m_bound(maxIdatSize)
    , m_sizes(trials.size(), TooBig)
{
    // Deflate with the likely filter first, Huffman-only and run-length coding (rarely the
    // smallest, but quick to give up once a bound exists) last.
    const auto rank = [&trials, preferredFilter](int trial) {
        // Ranks go from 0 to 3: strategy 0 with the preferred filter gets 0, strategy 3 with
        // another filter gets 3. The stable sort keeps the planned order within a rank.
        const PngTrialParams& params = trials.at(trial);
        return (params.strategy >= 2 ? 2 : 0) + (params.filter != preferredFilter ? 1 : 0);
    };
    for (int i = 0; i < trials.size(); ++i)
        m_runOrder.append(i);
    std::stable_sort(m_runOrder.begin(), m_runOrder.end(), [&rank](int a, int b) { return rank(a) < rank(b); });
}

int PngTrialSearch::threadsFor(int trialCount, quint64 imageBytes, quint64 expectedStreamSize)
{
    if (imageBytes < 512 * 1024)
        return 1;
    // Each running trial holds its stream in memory until it loses.
    const quint64 memoryBudget = quint64(1) << 30;
    // With an expected stream of 400 MiB the budget allows 1024 / 400 = 2 threads, however many
    // cores there are. The inner qMax avoids a division by zero.
    const quint64 byMemory = qMax<quint64>(1, memoryBudget / qMax<quint64>(1, expectedStreamSize));
    return int(qMax<quint64>(1, qMin<quint64>(qMin<quint64>(QThread::idealThreadCount(), trialCount), byMemory)));
}

void PngTrialSearch::run(int maxThreads)
{
    std::atomic<int> next{0};
    ThreadHandOver handOver;
    handOver.give();
    const auto worker = [this, &next, &handOver] {
        handOver.take();
        // The atomic increment gives each position to exactly one worker.
        for (int position = next++; position < m_runOrder.size(); position = next++)
            runTrial(m_runOrder.at(position));
        handOver.giveBack();
    };
    // The calling thread works too, so one helper fewer is needed.
    const int helpers = qMin(maxThreads, m_trials.size()) - 1;
    if (helpers <= 0) {
        worker();
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(helpers);
    QVector<QFuture<void>> running;
    for (int i = 0; i < helpers; ++i)
        running.append(QtConcurrent::run(&pool, worker));
    worker();
    // The workers refer to locals of this function, so all must end before it returns.
    for (QFuture<void>& future : running)
        future.waitForFinished();
    handOver.takeBack();
}

void PngTrialSearch::runTrial(int trial)
{
    PngEncoding encoding;
    try {
        encoding = m_writer.encode(m_trials.at(trial), &m_bound);
    } catch (const std::bad_alloc&) {
        encoding.error = QStringLiteral("Out of memory");
    }
    // Encoding runs unlocked; only the bookkeeping is serialised.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warnings += encoding.warnings;
    if (!encoding.error.isEmpty()) {
        if (m_error.isEmpty())
            m_error = encoding.error;
        return;
    }
    m_plteTrnsTotal = encoding.plteTrnsTotal;
    if (encoding.tooBig)
        return;
    const quint32 size = quint32(encoding.idatTotal);
    m_sizes[trial] = size;
    // For sizes 900, 850 and 850 the first stream is dropped and both of the others are kept.
    if (size < m_smallest) {
        m_smallest = size;
        m_smallestStreams.clear();
        // Later trials may stop as soon as they pass this size; equal ones still count.
        m_bound.storeRelaxed(size);
    }
    if (size == m_smallest)
        m_smallestStreams.insert(trial, encoding.stream);
}

QByteArray PngTrialSearch::takeStream(int trial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_smallestStreams.take(trial);
}
