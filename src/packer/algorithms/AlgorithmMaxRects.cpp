#include "AlgorithmMaxRects.h"

#include "AlgorithmSettings.h"

AlgorithmMaxRects::AlgorithmMaxRects()
    : Algorithm(AlgorithmSettings::MaxRects, QStringLiteral("MaxRects"))
{
}
