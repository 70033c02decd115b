#include "AlgorithmMaxRects.h"

#include "AlgorithmSettings.h"
#include "MaxRectsBinPack.h"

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
    QList<BinRect> best;
    qint64 bestArea = 10000000000LL;
    int bestRotated = INT_MAX;
    MaxRectsBinPack bin;
    for (int candidate : qAsConst(heuristics)) {
        bin.init(binSize.width(), binSize.height(), input.allowRotation());
        QList<BinRect> result;
        bin.insert(sprites, result, candidate);
        const bool allPlaced = result.size() == sprites.size();
        if (allPlaced && (input.sizeConstraints() == AlgorithmSettings::POT || input.stopWhenAllPlaced()))
            return result;
        if (result.size() < best.size())
            continue;
        int maxX = 0;
        int maxY = 0;
        int rotated = 0;
        for (const BinRect& rect : qAsConst(result)) {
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
