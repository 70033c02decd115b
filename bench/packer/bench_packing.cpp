// Cold packs and live-preview re-packs of a folder of sprites through the packing engine,
// at the default settings (POT, heuristic Best, free size Best) and with free sizes
// (AnySize, heuristic Best, free size Best).
// Usage: bench_packing [sprite counts or folders...]   (default: 1000 5000)
#include "BenchTools.h"
#include "packer/PackerCore.h"
#include "settings/DataFormatCatalog.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

namespace {

// Stands in for the format catalogue: each non-empty name counts as known, and the capabilities
// argument is left as the caller set it.
class BenchFormats : public DataFormatCatalog
{
public:
    bool find(const QString& name, DataFormatCapabilities*) const override { return !name.isEmpty(); }
    QStringList ids() const override { return {QStringLiteral("cocos2d"), QStringLiteral("json")}; }
};

// Applies the change outside the timed part, then takes the core through one pack: settings, file
// check, load, sprites and aliases, layout. How warm a run is depends on the core and settings
// passed in, since nothing is reset here.
void measure(const QString& label, PackerCore& core, Settings& settings, const std::function<void()>& change)
{
    change();
    QElapsedTimer timer;
    timer.start();
    // The counter keeps growing over the core's lifetime, so the runs of this pack are the
    // difference from this value.
    const int runsBefore = core.layoutSearch().algorithmRuns();
    core.setSettings(&settings);
    core.checkFiles(false);
    // The time stamps are all counted from the start, and the printed phases are differences: with
    // files done at 5 ms and loading at 45 ms, load shows 40.
    const qint64 filesDone = timer.nsecsElapsed();
    core.model()->load();
    const qint64 loadDone = timer.nsecsElapsed();
    core.syncSprites();
    core.collectAliases();
    const qint64 spritesDone = timer.nsecsElapsed();
    const PackedResult result = core.pack(nullptr, 1);
    const qint64 allDone = timer.nsecsElapsed();
    // Only the first sheet's size is shown. Without a sheet, the default QSize prints as -1x-1.
    const QSize size = result.textures().isEmpty() ? QSize() : result.textures().first().size();
    const auto ms = [](qint64 nanoseconds) { return QString::number(nanoseconds / 1e6, 'f', 1); };
    BenchTools::out() << QStringLiteral("  %1 %2 ms (files %3, load %4, sprites %5, layout %6)  sheet %7x%8  not packed %9")
                             .arg(label, -28)
                             .arg(ms(allDone), 7)
                             .arg(ms(filesDone), ms(loadDone - filesDone), ms(spritesDone - loadDone), ms(allDone - spritesDone))
                             .arg(size.width())
                             .arg(size.height())
                             .arg(result.notPacked().size())
                      << QStringLiteral("  layout runs %1  peak %2 MiB\n")
                             .arg(core.layoutSearch().algorithmRuns() - runsBefore)
                             .arg(BenchTools::peakMemoryMiB(), 0, 'f', 0);
    BenchTools::out().flush();
}

// Each case has its own settings and core, so its first pack starts cold. The steps build on each
// other: the padding steps already use the json format, and the scale step keeps padding 1 and the
// touched file. Reordering them changes what each one measures.
void runCase(const QString& title, const QString& folder, bool anySize)
{
    BenchTools::out() << "  " << title << "\n";
    Settings settings;
    settings.setFileList(GFileNameList(QStringList{folder}));
    settings.setMaxTextureSize(QSize(8192, 8192));
    if (anySize)
        settings.algorithmSettings()->setSizeConstraints(AlgorithmSettings::AnySize);
    PackerCore core;
    measure(QStringLiteral("cold pack"), core, settings, [] {});
    measure(QStringLiteral("warm: no change"), core, settings, [] {});
    measure(QStringLiteral("warm: data format"), core, settings, [&] { settings.setDataFormat(QStringLiteral("json")); });
    measure(QStringLiteral("warm: shape padding 3"), core, settings, [&] { settings.setShapePadding(3); });
    measure(QStringLiteral("warm: shape padding 1"), core, settings, [&] { settings.setShapePadding(1); });
    measure(QStringLiteral("warm: one file touched"), core, settings, [&] {
        const QString first = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name).value(0);
        QFile file(folder + QLatin1Char('/') + first);
        file.open(QIODevice::ReadWrite);
        // Only the modification time changes; opening with ReadWrite does not truncate the file. A
        // minute ahead makes the new time differ even from a file written a moment ago.
        // setFileTime() needs the file to be open.
        file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    });
    measure(QStringLiteral("warm: scale 0.5"), core, settings, [&] { settings.globalSpriteSettings()->setScale(0.5); });
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    registerSettingsClasses();
    BenchFormats formats;
    // The catalogue lives on main's stack and so outlasts the cases below, which create and
    // destroy their own settings and cores.
    DataFormatCatalog::install(&formats);
    QStringList sources;
    for (int i = 1; i < argc; ++i)
        sources.append(QString::fromLocal8Bit(argv[i]));
    if (sources.isEmpty())
        sources = QStringList{QStringLiteral("1000"), QStringLiteral("5000")};

    for (const QString& source : qAsConst(sources)) {
        // One directory per source, removed at the end of the iteration, so generated sets do not
        // pile up or mix.
        QTemporaryDir dir;
        QString folder = source;
        // An existing directory wins over a number: "1000" is a count unless a folder of that name
        // is in the working directory.
        if (!QFileInfo(source).isDir()) {
            const int count = source.toInt();
            BenchTools::writeSprites(dir.path(), count);
            folder = dir.path();
            BenchTools::out() << count << " generated sprites\n";
        } else {
            BenchTools::out() << "folder " << source << "\n";
        }
        runCase(QStringLiteral("defaults: POT, heuristic Best, free size Best"), folder, false);
        runCase(QStringLiteral("AnySize, heuristic Best, free size Best"), folder, true);
    }
    return 0;
}
