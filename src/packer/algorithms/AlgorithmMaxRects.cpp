#include "AlgorithmMaxRects.h"

#include "settings/model/AlgorithmSettings.h"
#include "MaxRectsBinPack.h"
#include "imagelib/ThreadHandOver.h"

#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QVector>
#include <QtConcurrent>

#include <climits>

AlgorithmMaxRects::AlgorithmMaxRects()
    : AlgorithmBinPackBase(AlgorithmSettings::MaxRects, QStringLiteral("MaxRects"), QStringLiteral("MaxRects"),
                           QStringLiteral("Powerful packing algorithm"))
{
}

std::unique_ptr<Algorithm> AlgorithmMaxRects::clone() const
{
    return std::make_unique<AlgorithmMaxRects>();
}

QThreadPool* AlgorithmMaxRects::heuristicPool()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool();
        threads->setMaxThreadCount(QThread::idealThreadCount());
        return threads;
    }();
    return pool;
}

QList<BinRect> AlgorithmMaxRects::packBin(const PackerInput& input, const QSize& binSize) const
{
    const int heuristic = input.algorithmSettings() ? int(input.algorithmSettings()->maxRects()->heuristic())
                                                    : int(AlgorithmMaxRectsSettings::Best);
    QList<int> heuristics;
    if (heuristic == AlgorithmMaxRectsSettings::Best)
        heuristics = {MaxRectsBinPack::ShortSideFit, MaxRectsBinPack::LongSideFit, MaxRectsBinPack::AreaFit,
                      MaxRectsBinPack::BottomLeft, MaxRectsBinPack::ContactPoint};
    else
        heuristics = {heuristic};

    const QList<Sprite> sprites = input.sprites();
    const auto runHeuristic = [&](int heuristic) {
        MaxRectsBinPack bin;
        bin.init(binSize.width(), binSize.height(), input.allowRotation());
        QList<BinRect> placed;
        bin.insert(sprites, placed, heuristic);
        return placed;
    };
    // When the first heuristic that places everything wins, trying them in order usually
    // ends after the first. Otherwise all of them are needed: they run side by side on a
    // pool of their own (the layout search may call this from the global pool's threads)
    // and the choice below takes their results in order, as a run one after another would.
    const bool firstCompleteWins = input.sizeConstraints() == AlgorithmSettings::POT || input.stopWhenAllPlaced();
    QVector<QList<BinRect>> results(heuristics.size());
    if (firstCompleteWins) {
        for (int i = 0; i < heuristics.size(); ++i) {
            results[i] = runHeuristic(heuristics.at(i));
            if (results.at(i).size() == sprites.size())
                return results.at(i);
        }
    } else {
        QVector<QFuture<void>> runs;
        ThreadHandOver handOver;
        handOver.give();
        for (int i = 0; i < heuristics.size(); ++i) {
            runs.append(QtConcurrent::run(heuristicPool(), [&, i] {
                handOver.take();
                results[i] = runHeuristic(heuristics.at(i));
                handOver.giveBack();
            }));
        }
        for (QFuture<void>& run : runs)
            run.waitForFinished();
        handOver.takeBack();
    }

    QList<BinRect> best;
    qint64 bestArea = 10000000000LL;
    int bestRotated = INT_MAX;
    for (const QList<BinRect>& result : qAsConst(results)) {
        const bool allPlaced = result.size() == sprites.size();
        if (allPlaced && (input.sizeConstraints() == AlgorithmSettings::POT || input.stopWhenAllPlaced()))
            return result;
        if (result.size() < best.size())
            continue;
        int maxX = 0;
        int maxY = 0;
        int rotated = 0;
        for (const BinRect& rect : result) {
            maxX = std::max(maxX, rect.x + rect.width);
            maxY = std::max(maxY, rect.y + rect.height);
            rotated += rect.rotated ? 1 : 0;
        }
        const qint64 area = qint64(maxX) * maxY;
        if (result.size() > best.size() || area < bestArea || (area == bestArea && rotated < bestRotated)) {
            best = result;
            bestArea = area;
            bestRotated = rotated;
        }
    }
    return best;
}
