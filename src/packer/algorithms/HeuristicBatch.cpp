/*
 * Packs several bins by several rules at once and picks one placement per bin. run() lists every
 * pair of bin and rule in start order, gives each a result slot and a cancel flag, and starts them
 * all on the pool. Runs talk to each other only through the flags, by which a complete placement
 * stops runs that can no longer matter. After all have finished, choose() compares each bin's
 * slots in rule order, so the winner does not depend on which run ended first.
 */
#include "HeuristicBatch.h"

#include "MaxRectsBinPack.h"
#include "imagelib/ThreadHandOver.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <vector>

// For five rules with contact scoring last the order is 0, 4, 1, 2, 3.
QVector<int> HeuristicBatch::startOrder(const QList<int>& heuristics)
{
    QVector<int> order;
    if (heuristics.isEmpty())
        return order;
    order.append(0);
    for (int i = 1; i < heuristics.size(); ++i) {
        if (heuristics.at(i) == MaxRectsBinPack::ContactPoint)
            order.append(i);
    }
    for (int i = 1; i < heuristics.size(); ++i) {
        if (heuristics.at(i) != MaxRectsBinPack::ContactPoint)
            order.append(i);
    }
    return order;
}

QVector<QVector<BinRect>> HeuristicBatch::run(const QVector<Bin>& bins, QThreadPool* pool, int leading,
                                              bool* trailingDropped)
{
    // Out of range means that every bin is leading, and then no run can be dropped.
    if (leading < 0 || leading > bins.size())
        leading = int(bins.size());
    struct Run
    {
        int bin;
        int rule;
    };
    // Runs by start rank, then by bin: every bin's first rule before any bin's second.
    QVector<QVector<int>> orders;
    QVector<int> firstRun;
    int runCount = 0;
    for (const Bin& bin : bins) {
        orders.append(startOrder(bin.heuristics));
        // Where the bin's slots begin: bins with 5 and 1 rules start at 0 and 5, so rule 0 of the
        // second bin has slot 5.
        firstRun.append(runCount);
        runCount += bin.heuristics.size();
    }
    QVector<Run> runs;
    runs.reserve(runCount);
    // A bin with fewer rules sits out the later ranks. Each rank up to the longest list adds at
    // least one run, so the loop ends.
    for (int rank = 0; runs.size() < runCount; ++rank) {
        for (int b = 0; b < bins.size(); ++b) {
            if (rank < orders.at(b).size())
                runs.append(Run{b, orders.at(b).at(rank)});
        }
    }

    // One slot per run, a bin's runs in rule order from firstRun on; each task writes its own.
    std::vector<QVector<BinRect>> placements(static_cast<size_t>(runCount));
    const std::unique_ptr<std::atomic<bool>[]> cancelled(new std::atomic<bool>[size_t(std::max(1, runCount))]);
    // The flags must be cleared before the first task starts, as the new array is not relied on to
    // hold any value.
    for (int i = 0; i < runCount; ++i)
        cancelled[size_t(i)] = false;
    // Slots are grouped by bin, so from this one on they all belong to trailing bins.
    const int trailingRuns = leading < bins.size() ? firstRun.at(leading) : runCount;
    std::atomic<bool> dropped{false};

    const auto perform = [&](const Run& run) {
        const Bin& bin = bins.at(run.bin);
        const size_t slot = size_t(firstRun.at(run.bin) + run.rule);
        const std::atomic<bool>& flag = cancelled[slot];
        // A run cancelled before it starts leaves its slot empty; one cancelled midway leaves what
        // it had placed so far. Relaxed order is enough because the flag only says to stop:
        // placements are read after all tasks have finished.
        if (flag.load(std::memory_order_relaxed))
            return;
        QVector<BinRect>& placed = placements[slot];
        MaxRectsBinPack packer;
        packer.init(bin.size.width(), bin.size.height(), bin.allowRotation);
        packer.setCancelFlag(&flag);
        packer.setStopWhenNotAllFit(bin.stopWhenNotAllFit);
        packer.insert(bin.sprites, placed, bin.heuristics.at(run.rule));
        const bool complete = placed.size() == bin.sprites.size();
        // The later rules of a bin cannot win once an earlier one placed everything.
        if (bin.firstCompleteWins && complete) {
            // Earlier rules go on running, since a complete placement from one of them would still
            // win over this one.
            for (int later = run.rule + 1; later < bin.heuristics.size(); ++later)
                cancelled[size_t(firstRun.at(run.bin) + later)] = true;
        }
        // The exchange lets only the first complete leading run do the cancelling. The leading
        // bins themselves carry on.
        if (run.bin < leading && complete && trailingRuns < runCount && !dropped.exchange(true)) {
            for (int later = trailingRuns; later < runCount; ++later)
                cancelled[size_t(later)] = true;
        }
    };

    ThreadHandOver handOver;
    handOver.give();
    QVector<QFuture<void>> futures;
    futures.reserve(runs.size());
    for (const Run& run : qAsConst(runs)) {
        // run is captured by value because the loop moves on; perform and handOver are locals used
        // by reference, so run() must not return before every task is done.
        futures.append(QtConcurrent::run(pool, [&handOver, &perform, run] {
            handOver.take();
            perform(run);
            handOver.giveBack();
        }));
    }
    for (QFuture<void>& future : futures)
        future.waitForFinished();
    handOver.takeBack();

    if (trailingDropped)
        *trailingDropped = dropped;
    QVector<QVector<BinRect>> chosen;
    chosen.reserve(bins.size());
    for (int b = 0; b < bins.size(); ++b) {
        // A trailing bin whose runs had already finished is emptied too, so the outcome does not
        // depend on timing.
        if (dropped && b >= leading) {
            chosen.append(QVector<BinRect>());
            continue;
        }
        const auto first = placements.cbegin() + firstRun.at(b);
        const QVector<QVector<BinRect>> ofBin(first, first + bins.at(b).heuristics.size());
        chosen.append(choose(ofBin, bins.at(b).sprites.size(), bins.at(b).firstCompleteWins));
    }
    return chosen;
}

QVector<BinRect> HeuristicBatch::choose(const QVector<QVector<BinRect>>& placements, int spriteCount,
                                      bool firstCompleteWins)
{
    if (firstCompleteWins) {
        // Slots of cancelled later rules are not reached: the complete rule that cancelled them
        // comes before them.
        for (const QVector<BinRect>& placed : placements) {
            if (placed.size() == spriteCount)
                return placed;
        }
    }
    QVector<BinRect> best;
    qint64 bestArea = 10000000000LL;
    int bestRotated = INT_MAX;
    for (const QVector<BinRect>& placed : placements) {
        if (placed.size() < best.size())
            continue;
        int maxX = 0;
        int maxY = 0;
        int rotated = 0;
        for (const BinRect& rect : placed) {
            maxX = std::max(maxX, rect.x + rect.width);
            maxY = std::max(maxY, rect.y + rect.height);
            rotated += rect.rotated ? 1 : 0;
        }
        const qint64 area = qint64(maxX) * maxY;
        // More sprites win whatever the area, then the smaller bounding box from the bin's corner,
        // then fewer rotated sprites. Boxes of 512x300 and 480x320 both cover 153600, so rotation
        // decides; on a full tie the earlier rule stays.
        if (placed.size() > best.size() || area < bestArea || (area == bestArea && rotated < bestRotated)) {
            best = placed;
            bestArea = area;
            bestRotated = rotated;
        }
    }
    return best;
}
