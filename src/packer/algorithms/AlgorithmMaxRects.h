#pragma once

#include "AlgorithmBinPackBase.h"

// The maximal-rectangles layout; the heuristic Best tries all five placement rules.
class AlgorithmMaxRects : public AlgorithmBinPackBase
{
public:
    AlgorithmMaxRects();

    std::unique_ptr<Algorithm> clone() const override;

protected:
    QList<BinRect> packBin(const PackerInput& input, const QSize& binSize) const override;
};
