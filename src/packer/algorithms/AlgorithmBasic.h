#pragma once

#include "Algorithm.h"

// Rows, left to right and top to bottom, in one sort order, never rotated. The sort
// order Best tries every criterion and keeps the best layout.
class AlgorithmBasic : public Algorithm
{
public:
    AlgorithmBasic();

    std::unique_ptr<Algorithm> clone() const override;
    PackedResult pack(const PackerInput& input) const override;

    static PackedResult packSorted(const PackerInput& input, int criterion, int order);
};
