// Optimises a set of PNG files at presets 1, 2 and 5 and prints, per file, the input size, the
// output size, the number of trials and the wall time, for the parallel search, the one-by-one
// search and (when installed) optipng at the same level.

#include "imagelib/pngoptimizer/PngOptimizerEngine.h"
#include "imagelib/pngoptimizer/PngOptimizerOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// One measured run. A size of -1 marks an engine run that reported an error, and trials stays 0
// for optipng, which gives no count here.
struct Result
{
    qint64 size = 0;
    int trials = 0;
    qint64 milliseconds = 0;
};

// Works from bytes already in memory, so the time holds no file access. A new engine for each call
// keeps one run's trials out of the next. The caller passes 0 threads for the parallel search and
// 1 for the one-by-one search.
Result runEngine(const QByteArray& input, int preset, int threads)
{
    PngOptimizerOptions options;
    options.presetLevel = preset;
    PngOptimizerEngine engine(options);
    engine.setMaxThreads(threads);
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    const QString error = engine.optimize(input, out);
    Result result{out.size(), engine.trials().size(), timer.elapsed()};
    // Success is a null string, not merely an empty one, so the test must stay isNull().
    if (!error.isNull())
        result.size = -1;
    return result;
}

// The time covers starting the process and its reading and writing of files, which runEngine()
// does not pay for; on small files that can weigh noticeably.
Result runOptipng(const QString& optipng, const QString& file, int preset, const QString& scratch)
{
    const QString output = scratch + QStringLiteral("/optipng-out.png");
    // Every call uses the same output path. A file left from an earlier preset would otherwise be
    // taken for this run's result when optipng writes nothing.
    QFile::remove(output);
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(optipng, {QStringLiteral("-quiet"), QStringLiteral("-o%1").arg(preset), QStringLiteral("-out"), output, file});
    // -1 waits without limit; the default would give up after 30 seconds, which a high preset can
    // exceed.
    process.waitForFinished(-1);
    Result result;
    result.milliseconds = timer.elapsed();
    // optipng writes nothing when it cannot improve the file.
    result.size = QFileInfo::exists(output) ? QFileInfo(output).size() : QFileInfo(file).size();
    return result;
}

// The seed is the size, so the transparent and the opaque sheet of 1024 get the same shapes and
// hues and differ only in ground and alpha.
QImage spriteSheet(int size, bool opaque)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(opaque ? QColor(40, 60, 80) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(size);
    // A size of 512 gives 128 shapes with radii from 8 to 39. The size must be at least 16, so
    // that size / 16 leaves a range to draw from.
    for (int i = 0; i < size / 4; ++i) {
        const QPointF centre(random.bounded(size), random.bounded(size));
        const qreal radius = 8 + random.bounded(size / 16);
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, QColor::fromHsv(random.bounded(360), 180, 255));
        gradient.setColorAt(1, QColor::fromHsv(random.bounded(360), 255, 90, opaque ? 255 : 40));
        painter.setBrush(gradient);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRoundedRect(QRectF(centre, QSizeF(radius * 2, radius * 1.5)), 4, 4);
    }
    return image;
}

// Uses at most 24 colours, one of them fully transparent, so the picture fits a PNG palette,
// unlike the shaded sheets.
QImage pixelArt(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    QRandomGenerator random(3);
    QVector<QRgb> colours;
    for (int i = 0; i < 24; ++i)
        colours << qRgba(random.bounded(256), random.bounded(256), random.bounded(256), i == 0 ? 0 : 255);
    // Blocks of 8 pixels choose the base colour and (x ^ y) & 4 adds a 4-pixel chequer inside
    // them. At x = 100, y = 16 the index is 12 * 7 + 2 * 3 + 4 = 94, and 94 % 24 = 22.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, colours.at(((x / 8) * 7 + (y / 8) * 3 + ((x ^ y) & 4)) % colours.size()));
    }
    return image;
}

QStringList generatedFiles(const QString& folder)
{
    // Converting the opaque sheet to RGB32 drops the alpha channel, so its PNG is saved without
    // one and gives the optimiser a different kind of input.
    const QList<QPair<QString, QImage>> images = {
        {QStringLiteral("sheet-512-alpha.png"), spriteSheet(512, false)},
        {QStringLiteral("sheet-1024-alpha.png"), spriteSheet(1024, false)},
        {QStringLiteral("sheet-1024-opaque.png"), spriteSheet(1024, true).convertToFormat(QImage::Format_RGB32)},
        {QStringLiteral("pixel-art-512.png"), pixelArt(512)},
    };
    QStringList files;
    for (const auto& entry : images) {
        const QString path = folder + QLatin1Char('/') + entry.first;
        entry.second.save(path, "PNG");
        files << path;
    }
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Holds the generated inputs as well as optipng's output, so it has to live until the last
    // file is done; its destructor removes them.
    QTemporaryDir scratch;
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        files = generatedFiles(scratch.path());
    // Empty when the program is not found, which leaves the reference columns blank and prints the
    // closing note.
    const QString optipng = QStandardPaths::findExecutable(QStringLiteral("optipng"));

    QTextStream out(stdout);
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg(QStringLiteral("file"), -24)
               .arg(QStringLiteral("preset"), 6)
               .arg(QStringLiteral("input"), 9)
               .arg(QStringLiteral("output"), 9)
               .arg(QStringLiteral("trials"), 6)
               .arg(QStringLiteral("ms"), 7)
               .arg(QStringLiteral("1-thread"), 8)
               .arg(QStringLiteral("optipng"), 9)
               .arg(QStringLiteral("opt ms"), 7);
    for (const QString& file : files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            out << file << ": cannot be read\n";
            // An unreadable file costs only its own rows; the remaining files are still measured.
            continue;
        }
        const QByteArray input = in.readAll();
        for (int preset : {1, 2, 5}) {
            // Output size and trial count in the row come from the parallel run; the one-by-one
            // run supplies only its time.
            const Result parallel = runEngine(input, preset, 0);
            const Result sequential = runEngine(input, preset, 1);
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(QFileInfo(file).fileName(), -24)
                       .arg(preset, 6)
                       .arg(input.size(), 9)
                       .arg(parallel.size, 9)
                       .arg(parallel.trials, 6)
                       .arg(parallel.milliseconds, 7)
                       .arg(sequential.milliseconds, 8);
            if (!optipng.isEmpty()) {
                const Result reference = runOptipng(optipng, file, preset, scratch.path());
                // The percentage is relative to optipng, so a positive figure means a larger file:
                // 10300 bytes against 10000 prints 3.00.
                out << QStringLiteral(" %1 %2  (%3%)")
                           .arg(reference.size, 9)
                           .arg(reference.milliseconds, 7)
                           .arg(100.0 * (parallel.size - reference.size) / reference.size, 0, 'f', 2);
            }
            out << '\n';
            // Flushing after each row shows progress while the slower presets are still running.
            out.flush();
        }
    }
    if (optipng.isEmpty())
        out << "optipng is not installed: no reference figures.\n";
    return 0;
}
