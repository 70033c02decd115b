/*
 * Sets up the maximal-rectangles search and leaves the packing itself to HeuristicBatch.
 * packBins() turns each input and its bin size into one batch entry with its list of placement
 * rules, then runs all entries on the shared heuristicPool(). packBin() is the same path with a
 * single entry, and the base class makes the results from the rectangles that come back.
 */
#include "AlgorithmMaxRects.h"

#include "settings/model/AlgorithmSettings.h"
#include "HeuristicBatch.h"
#include "MaxRectsBinPack.h"

#include <QThread>
#include <QThreadPool>

AlgorithmMaxRects::AlgorithmMaxRects()
    : AlgorithmBinPackBase(AlgorithmSettings::MaxRects, QStringLiteral("MaxRects"), QStringLiteral("MaxRects"),
                           QStringLiteral("Powerful packing algorithm"))
{
}

std::unique_ptr<Algorithm> AlgorithmMaxRects::clone() const
{
    return std::make_unique<AlgorithmMaxRects>();
}

// A pool of its own, one thread per core: pack() may be called from the global pool's
// threads, which would wait on their own pool's queue.
QThreadPool* AlgorithmMaxRects::heuristicPool()
{
    // Created once on first use, which the language makes safe between threads, and never deleted,
    // so no pool destructor runs at program exit.
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool();
        threads->setMaxThreadCount(QThread::idealThreadCount());
        return threads;
    }();
    return pool;
}

QVector<BinRect> AlgorithmMaxRects::packBin(const PackerInput& input, const QSize& binSize) const
{
    // A leading of -1 means that no bin is ever dropped, so there is nothing to report through the
    // null pointer. The batch returns one list per bin, so first() exists.
    return packBins({input}, {binSize}, -1, nullptr).first();
}

QVector<QVector<BinRect>> AlgorithmMaxRects::packBins(const QVector<PackerInput>& inputs,
                                                    const QVector<QSize>& binSizes, int leading,
                                                    bool* trailingDropped) const
{
    QVector<HeuristicBatch::Bin> bins;
    bins.reserve(inputs.size());
    for (int i = 0; i < inputs.size(); ++i) {
        const PackerInput& input = inputs.at(i);
        const int heuristic = input.algorithmSettings() ? int(input.algorithmSettings()->maxRects()->heuristic())
                                                        : int(AlgorithmMaxRectsSettings::Best);
        HeuristicBatch::Bin bin;
        bin.sprites = input.sprites();
        bin.size = binSizes.at(i);
        bin.allowRotation = input.allowRotation();
        // The order of this list counts: the first rule starts first, and an earlier rule wins
        // over a later one when both are complete under firstCompleteWins or tie in every
        // comparison.
        if (heuristic == AlgorithmMaxRectsSettings::Best)
            bin.heuristics = {MaxRectsBinPack::ShortSideFit, MaxRectsBinPack::LongSideFit, MaxRectsBinPack::AreaFit,
                              MaxRectsBinPack::BottomLeft, MaxRectsBinPack::ContactPoint};
        else
            bin.heuristics = {heuristic};
        // In these two cases the first rule in list order that places every sprite settles the
        // bin; otherwise the rules are compared by sprites placed and then by area.
        bin.firstCompleteWins = input.sizeConstraints() == AlgorithmSettings::POT || input.stopWhenAllPlaced();
        bin.stopWhenNotAllFit = input.stopWhenNotAllFit();
        bins.append(bin);
    }
    return HeuristicBatch::run(bins, heuristicPool(), leading, trailingDropped);
}
