#pragma once

#include "Algorithm.h"

// The Basic layout: sprites sorted and placed in rows.
class AlgorithmBasic : public Algorithm
{
public:
    AlgorithmBasic();
};
