#pragma once

#include <QString>

// Ends an optimisation run; the message becomes the run's result. Never thrown through libpng.
struct PngOptimizerFailure
{
    QString message;
};
