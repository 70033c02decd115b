// Cold and warm packs of a folder of generated PNG sprites through the packing engine.
// Usage: bench_packing [sprite counts...]   (default: 1000 5000)
#include "BenchTools.h"
#include "packer/PackerCore.h"
#include "settings/DataFormatCatalog.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

namespace {

class BenchFormats : public DataFormatCatalog
{
public:
    bool find(const QString& name, DataFormatCapabilities*) const override { return !name.isEmpty(); }
    QStringList ids() const override { return {QStringLiteral("cocos2d"), QStringLiteral("json")}; }
};

void measure(const QString& label, PackerCore& core, Settings& settings, const std::function<void()>& change)
{
    change();
    QElapsedTimer timer;
    timer.start();
    const int runsBefore = core.layoutSearch().algorithmRuns();
    core.setSettings(&settings);
    core.checkFiles(false);
    core.model()->load();
    core.syncSprites();
    core.collectAliases();
    const PackedResult result = core.pack(nullptr, 1);
    const QSize size = result.textures().isEmpty() ? QSize() : result.textures().first().size();
    BenchTools::out() << QStringLiteral("  %1 %2 ms  sheet %3x%4  not packed %5  layout runs %7  peak %6 MiB\n")
                             .arg(label, -28)
                             .arg(timer.elapsed(), 6)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(result.notPacked().size())
                             .arg(BenchTools::peakMemoryMiB(), 0, 'f', 0)
                             .arg(core.layoutSearch().algorithmRuns() - runsBefore);
    BenchTools::out().flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    registerSettingsClasses();
    BenchFormats formats;
    DataFormatCatalog::install(&formats);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {1000, 5000};

    for (int count : counts) {
        QTemporaryDir dir;
        BenchTools::writeSprites(dir.path(), count);
        BenchTools::out() << count << " sprites\n";
        Settings settings;
        settings.setFileList(GFileNameList(QStringList{dir.path()}));
        settings.setMaxTextureSize(count > 2000 ? QSize(4096, 4096) : QSize(2048, 2048));
        settings.algorithmSettings()->setSizeConstraints(AlgorithmSettings::AnySize);
        settings.algorithmSettings()->setFreeSizeMode(AlgorithmSettings::Fast);
        settings.algorithmSettings()->maxRects()->setHeuristic(AlgorithmMaxRectsSettings::BottomLeft);
        PackerCore core;
        measure(QStringLiteral("cold pack"), core, settings, [] {});
        measure(QStringLiteral("warm: no change"), core, settings, [] {});
        measure(QStringLiteral("warm: data format"), core, settings, [&] { settings.setDataFormat(QStringLiteral("json")); });
        measure(QStringLiteral("warm: shape padding"), core, settings, [&] { settings.setShapePadding(3); });
        measure(QStringLiteral("warm: one file touched"), core, settings, [&] {
            QFile file(dir.path() + QStringLiteral("/sprite00000.png"));
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
        });
        measure(QStringLiteral("warm: scale 0.5"), core, settings, [&] { settings.globalSpriteSettings()->setScale(0.5); });
    }
    return 0;
}
