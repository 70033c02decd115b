#pragma once

#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

// Small helpers shared by the benchmark programs.
namespace BenchTools {

// Peak resident memory of this process so far, in MiB.
inline double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // Linux reports KiB
}

inline QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

inline double perSecond(qint64 count, const QElapsedTimer& timer)
{
    const qint64 ns = qMax<qint64>(timer.nsecsElapsed(), 1);
    return double(count) * 1e9 / double(ns);
}

} // namespace BenchTools
