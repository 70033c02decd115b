#pragma once

#include "AlgorithmBinPackBase.h"

class QThreadPool;

// The maximal-rectangles layout; the heuristic Best tries all five placement rules.
class AlgorithmMaxRects : public AlgorithmBinPackBase
{
public:
    AlgorithmMaxRects();

    std::unique_ptr<Algorithm> clone() const override;

protected:
    static QThreadPool* heuristicPool();
    QVector<BinRect> packBin(const PackerInput& input, const QSize& binSize) const override;
    // The heuristics of all bins run side by side as one batch.
    QVector<QVector<BinRect>> packBins(const QVector<PackerInput>& inputs, const QVector<QSize>& binSizes, int leading,
                                       bool* trailingDropped) const override;
};
