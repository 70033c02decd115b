#pragma once

#include "Algorithm.h"

// The MaxRects layout: free rectangles split around every placed sprite.
class AlgorithmMaxRects : public Algorithm
{
public:
    AlgorithmMaxRects();
};
