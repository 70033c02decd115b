#pragma once

#include "Algorithm.h"
#include "BinRect.h"

#include <QList>
#include <QSize>
#include <QVector>

// Base of the algorithms that fill one bin: the bin is the texture less the border
// padding, plus the shape padding the last row and column may use.
class AlgorithmBinPackBase : public Algorithm
{
public:
    using Algorithm::Algorithm;

    PackedResult pack(const PackerInput& input) const override;
    QVector<PackedResult> packEach(const QVector<PackerInput>& inputs, int leading = -1) const override;

    static QSize binSize(const PackerInput& input);
    static PackedResult assembleResult(const PackerInput& input, const QVector<BinRect>& rectangles);

protected:
    virtual QVector<BinRect> packBin(const PackerInput& input, const QSize& binSize) const = 0;
    // packBin() for each input and its bin, side by side; leading as for packEach(), with
    // *trailingDropped set when the inputs from leading on were dropped.
    virtual QVector<QVector<BinRect>> packBins(const QVector<PackerInput>& inputs, const QVector<QSize>& binSizes,
                                               int leading, bool* trailingDropped) const = 0;
};
