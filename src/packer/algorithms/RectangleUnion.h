#pragma once

#include "BinRect.h"

#include <QtGlobal>

#include <vector>

// The area that a set of rectangles covers together, where they overlap counted once.
class RectangleUnion
{
public:
    static qint64 area(const std::vector<BinRect>& rectangles);
};
