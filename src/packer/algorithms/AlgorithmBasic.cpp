#include "AlgorithmBasic.h"

#include "AlgorithmSettings.h"

AlgorithmBasic::AlgorithmBasic()
    : Algorithm(AlgorithmSettings::Basic, QStringLiteral("Basic"))
{
}
