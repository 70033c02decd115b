// One bin of the maximal-rectangles method, each heuristic alone on one thread: the
// time of a layout run without the search around it.
// Usage: bench_maxrects <sizes file | sprite count> <bin width> <bin height> [rounds [heuristic 1-5 [stop]]]
// With "stop", a run ends once it can tell that not every sprite fits (as the search for
// a smaller texture runs it).
// "placements" is a checksum of the layout, to compare two builds.
// A sizes file holds one "width height" pair per line (for a published folder, the
// trimmed sizes from its data file); a count generates sprites of 8 to
// 72 pixels a side (seeded by the count). Rotation is allowed.
#include "BenchTools.h"
#include "packer/algorithms/MaxRectsBinPack.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace {

QVector<QSize> readSizes(const QString& source)
{
    QVector<QSize> sizes;
    bool isCount = false;
    const int count = source.toInt(&isCount);
    if (isCount) {
        QRandomGenerator random{quint32(count)};
        for (int i = 0; i < count; ++i)
            sizes.append(QSize(8 + int(random.bounded(65)), 8 + int(random.bounded(65))));
        return sizes;
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sizes;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.size() == 2)
            sizes.append(QSize(fields.at(0).toInt(), fields.at(1).toInt()));
    }
    return sizes;
}

// Tells two runs' placements apart: equal checksums mean, in practice, equal layouts.
QString placementsChecksum(const QVector<BinRect>& rectangles)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const BinRect& rect : rectangles)
        stream << rect.x << rect.y << rect.width << rect.height << rect.rotated;
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        BenchTools::out() << "Usage: bench_maxrects <sizes file | sprite count> <bin width> <bin height> [rounds]\n";
        return 2;
    }
    const QVector<QSize> sizes = readSizes(args.at(1));
    if (sizes.isEmpty()) {
        BenchTools::out() << "No sprite sizes in " << args.at(1) << "\n";
        return 1;
    }
    const int width = args.at(2).toInt();
    const int height = args.at(3).toInt();
    const int rounds = std::max(1, args.value(4, QStringLiteral("3")).toInt());
    const int only = args.value(5, QStringLiteral("0")).toInt();
    const bool stopWhenNotAllFit = args.value(6) == QLatin1String("stop");
    const char* names[] = {"", "ShortSideFit", "LongSideFit", "AreaFit", "BottomLeft", "ContactPoint"};
    BenchTools::out() << sizes.size() << " sprites in a bin of " << width << "x" << height << ", best of " << rounds
                      << " rounds\n";
    for (int heuristic = MaxRectsBinPack::ShortSideFit; heuristic <= MaxRectsBinPack::ContactPoint; ++heuristic) {
        if (only != 0 && heuristic != only)
            continue;
        qint64 best = -1;
        int placed = 0;
        QString checksum;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            MaxRectsBinPack bin;
            bin.init(width, height, true);
            bin.setStopWhenNotAllFit(stopWhenNotAllFit);
            QVector<BinRect> rectangles;
            bin.insert(sizes, rectangles, heuristic);
            const qint64 elapsed = timer.nsecsElapsed();
            best = best < 0 ? elapsed : std::min(best, elapsed);
            placed = rectangles.size();
            checksum = placementsChecksum(rectangles);
        }
        BenchTools::out() << QStringLiteral("  %1 %2 ms  placed %3  placements %4\n")
                                 .arg(QLatin1String(names[heuristic]), -14)
                                 .arg(best / 1e6, 8, 'f', 1)
                                 .arg(placed)
                                 .arg(checksum);
    }
    return 0;
}
