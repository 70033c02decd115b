#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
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

// count generated PNG sprites of 8 to 63 pixels a side (seeded by count, so the same
// count gives the same sprites), named sprite00000.png, sprite00001.png, ...
inline void writeSprites(const QString& folder, int count)
{
    QRandomGenerator random(count);
    for (int i = 0; i < count; ++i) {
        const int width = 8 + int(random.bounded(56));
        const int height = 8 + int(random.bounded(56));
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        const QRgb colour = qRgba(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)), 255);
        for (int y = 2; y < height - 2; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 2 + (y % 3); x < width - 2; ++x)
                line[x] = colour;
        }
        image.save(QStringLiteral("%1/sprite%2.png").arg(folder).arg(i, 5, 10, QLatin1Char('0')), "PNG");
    }
}

} // namespace BenchTools
