// The live preview of the desktop program on 1,000 generated sprites (offscreen): how long
// a settings change takes to reach the GUI as a result (sheetUpdated) and to stand in the
// scene, for a data-format change, a padding change and a scale change, and the longest
// time the GUI thread went without serving its event loop meanwhile.
// Usage: bench_preview [sprite count] [rounds]   (default: 1000 5)
#include "BenchTools.h"
#include "app/application/AtlasmithApplication.h"
#include "app/controller/Global.h"
#include "app/preview/SpriteSheetScene.h"
#include "app/preview/TextureWindow.h"
#include "app/tree/TreeModel.h"
#include "app/window/DesktopProgram.h"
#include "jobs/Atlasmith.h"
#include "packer/PackerCore.h"
#include "settings/Settings.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

// Counts processor time of the calling thread alone, so it must be called on the thread being
// measured. Time spent asleep or waiting for a core does not advance it, which is what sets the
// busy figure apart from the wall figure.
qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The longest gap between two turns of the GUI thread's event loop while it runs: as
// seen on the clock (which includes waiting for a core on a busy machine), and as time
// the GUI thread itself spent working without returning to its event loop.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        // With an interval of 0 the timer fires each time the loop has worked through its pending
        // events, so one tick stands for one turn of the loop.
        m_ticker.setInterval(0);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            const qint64 cpu = threadCpuNanoseconds();
            // Both gaps are compared with the maxima before the marks move on. A handler that
            // computes for 40 ms delays the next tick, which then sees about 40 ms on both clocks;
            // a handler that sleeps 40 ms raises only the wall figure.
            m_longestWall = qMax(m_longestWall, m_sinceLastTurn.nsecsElapsed());
            m_longestBusy = qMax(m_longestBusy, cpu - m_cpuAtLastTurn);
            m_sinceLastTurn.restart();
            m_cpuAtLastTurn = cpu;
        });
    }
    void start()
    {
        // Clearing the maxima keeps one run's stall out of the next. The marks are set before the
        // ticker starts, so the first gap is counted from this call and includes work done before
        // the loop is entered.
        m_longestWall = m_longestBusy = 0;
        m_sinceLastTurn.start();
        m_cpuAtLastTurn = threadCpuNanoseconds();
        m_ticker.start();
    }
    // Leaves the maxima as they are, so they can be read after stopping.
    void stop() { m_ticker.stop(); }
    double longestWallMilliseconds() const { return m_longestWall / 1e6; }
    double longestBusyMilliseconds() const { return m_longestBusy / 1e6; }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceLastTurn;
    qint64 m_cpuAtLastTurn = 0;
    qint64 m_longestWall = 0;
    qint64 m_longestBusy = 0;
};

// Figures of one run in milliseconds. Both "to" times count from just before the change, so
// toScene includes toResult.
struct Round
{
    double toResult = 0;
    double toScene = 0;
    double stall = 0;
    double busy = 0;
};

// Takes a copy because sorting reorders it. An even count gives the upper of the two middle
// values: of 4 values it returns the third, of the default 5 also the third. An empty list gives
// 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The empty case is caught first because max_element would return the end iterator, which must not
// be dereferenced.
double longest(const QList<double>& values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

class PreviewBench
{
public:
    // Builds the object graph by hand and relies on Qt calling directly connected slots in the
    // order of connection: the same signal is timed once before and once after whatever the view
    // connects while it is constructed. Moving either connection changes what its figure means.
    PreviewBench(const QString& folder)
    {
        auto* settings = new Settings;
        settings->setFileList(GFileNameList(QStringList{folder}));
        settings->setDataFormat(QStringLiteral("json"));
        m_global = new Global;
        m_global->setSettings(settings);
        m_global->setAtlasmith(new Atlasmith);
        m_global->setTreeModel(new TreeModel(settings));
        // Connected before the view, so this runs before the scene rebuilds its items...
        QObject::connect(m_global, &Global::sheetUpdated, [this] { m_result = m_clock.nsecsElapsed(); });
        m_view = new TextureWindow(m_global);
        m_view->resize(1200, 800);
        m_view->show();
        // ...and this after the scene and the view have taken the result.
        QObject::connect(m_global, &Global::sheetUpdated, [this] { m_scene = m_clock.nsecsElapsed(); });
        // This is what ends the wait in run(): a run lasts until idle, not merely until the first
        // sheetUpdated.
        QObject::connect(m_global, &Global::idle, &m_loop, &QEventLoop::quit);
    }

    // Tears down in the order of use: the view goes first while m_global still exists, then
    // m_global is told to shut down and the local loop keeps events flowing until its destroyed
    // signal arrives. m_loop would not do for this wait, since idle ends it too.
    ~PreviewBench()
    {
        // The view is deleted by hand on the next line, so closing must not schedule a second
        // deletion.
        m_view->setAttribute(Qt::WA_DeleteOnClose, false);
        delete m_view;
        QEventLoop gone;
        QObject::connect(m_global, &QObject::destroyed, &gone, &QEventLoop::quit);
        m_global->setTreeModel(nullptr);
        m_global->onShutDown();
        gone.exec();
    }

    Settings* settings() const { return m_global->settings(); }

    // Times three pieces of GUI work separately, each as the median of up to five repeats, to show
    // what share of a run they take. It works on the last result, so a run() has to come first.
    void timeSceneRebuild()
    {
        QList<double> times;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            m_view->sheetScene()->syncSpriteList(m_global->lastResult());
            times.append(timer.nsecsElapsed() / 1e6);
        }
        BenchTools::out() << QStringLiteral("  %1 %2 ms\n").arg(QStringLiteral("scene rebuild alone"), -20).arg(median(times), 7, 'f', 1);
        times.clear();
        SpriteFileTreeModel* tree = m_global->atlasmith()->engine()->model();
        // The model is read only while its lock is held, and tryLock never waits for it. If the
        // lock is taken, the loop ends with the samples it has; with none, the median prints as
        // 0.0.
        for (int i = 0; i < 5 && tree->tryLock(); ++i) {
            QElapsedTimer timer;
            timer.start();
            m_global->treeModel()->syncSpriteList(tree);
            times.append(timer.nsecsElapsed() / 1e6);
            tree->unlock();
        }
        BenchTools::out() << QStringLiteral("  %1 %2 ms\n").arg(QStringLiteral("tree sync alone"), -20).arg(median(times), 7, 'f', 1);
        times.clear();
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            // repaint() paints before it returns, so the timer covers the painting; update() would
            // only queue it.
            m_view->viewport()->repaint();
            times.append(timer.nsecsElapsed() / 1e6);
        }
        BenchTools::out() << QStringLiteral("  %1 %2 ms\n").arg(QStringLiteral("sheet repaint alone"), -20).arg(median(times), 7, 'f', 1);
    }

    // Applies one change and blocks in a nested event loop until idle. If sheetUpdated comes more
    // than once before that, the last one sets both times; if it does not come, the -1 marks
    // remain and print as about zero.
    Round run(const std::function<void()>& change)
    {
        m_result = m_scene = -1;
        m_watch.start();
        // Started directly before the change, so work the settings do inside the call counts
        // towards the result.
        m_clock.start();
        change();
        // The loop must already be running when idle arrives, because exec() discards an earlier
        // quit.
        m_loop.exec();
        Round round;
        m_watch.stop();
        round.stall = m_watch.longestWallMilliseconds();
        round.busy = m_watch.longestBusyMilliseconds();
        round.toResult = m_result / 1e6;
        round.toScene = m_scene / 1e6;
        return round;
    }

    // Each call of change has to alter the setting so that idle follows, otherwise run() would not
    // return. The round number is passed along for changes that depend on it.
    void report(const QString& label, int rounds, const std::function<void(int)>& change)
    {
        QList<double> toResult, toScene, stall, busy;
        for (int i = 0; i < rounds; ++i) {
            const Round round = run([&] { change(i); });
            toResult.append(round.toResult);
            toScene.append(round.toScene);
            stall.append(round.stall);
            busy.append(round.busy);
        }
        // The two latencies are given as median and maximum, but stall and busy as the worst of
        // all rounds, since a single long freeze is what a user notices.
        BenchTools::out() << QStringLiteral("  %1 to result %2 ms (max %3)  to scene %4 ms (max %5)  "
                                            "GUI stall %6 ms, busy %7 ms\n")
                                 .arg(label, -20)
                                 .arg(median(toResult), 7, 'f', 1)
                                 .arg(longest(toResult), 7, 'f', 1)
                                 .arg(median(toScene), 7, 'f', 1)
                                 .arg(longest(toScene), 7, 'f', 1)
                                 .arg(longest(stall), 6, 'f', 1)
                                 .arg(longest(busy), 5, 'f', 1);
        BenchTools::out().flush();
    }

private:
    Global* m_global;
    TextureWindow* m_view;
    QEventLoop m_loop;
    QElapsedTimer m_clock;
    StallWatch m_watch;
    qint64 m_result = -1;
    qint64 m_scene = -1;
};

} // namespace

int main(int argc, char* argv[])
{
    // The platform choice has to stand before the application object is built, because Qt loads
    // its platform plugin there. The settings path is likewise moved to a temporary folder before
    // any settings are opened, which keeps the user's own out of the measurement.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithBench"));
    AtlasmithApplication application(argc, argv);
    DesktopProgram::registerEngineServices();

    // toInt() gives 0 for text that is not a number; with 0 rounds the report rows show 0.0.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    QTemporaryDir sprites;
    BenchTools::writeSprites(sprites.path(), count);

    BenchTools::out() << QStringLiteral("Live preview, %1 sprites, median of %2 rounds\n").arg(count).arg(rounds);
    {
        PreviewBench bench(sprites.path());
        // The first run is printed by itself, so its cost stays out of the later medians, and it
        // leaves the result that timeSceneRebuild() needs. Adding 1 guarantees a padding different
        // from the current one.
        const Round first = bench.run([&] { bench.settings()->setShapePadding(bench.settings()->shapePadding() + 1); });
        BenchTools::out() << QStringLiteral("  %1 to result %2 ms  to scene %3 ms  GUI stall %4 ms, busy %5 ms\n")
                                 .arg(QStringLiteral("first preview"), -20)
                                 .arg(first.toResult, 7, 'f', 1)
                                 .arg(first.toScene, 7, 'f', 1)
                                 .arg(first.stall, 6, 'f', 1)
                                 .arg(first.busy, 5, 'f', 1);
        Settings* settings = bench.settings();
        bench.timeSceneRebuild();
        // Switches back and forth, so every round is a real change: the constructor set json,
        // hence the first round goes to cocos2d.
        bench.report(QStringLiteral("data format"), rounds, [settings](int) {
            const bool json = settings->dataFormat() == QLatin1String("json");
            settings->setDataFormat(json ? QStringLiteral("cocos2d") : QStringLiteral("json"));
        });
        // Steps 1, 2, 3, 1 and so on; 0 becomes 1 and 4 becomes 2, so the new padding never equals
        // the old one.
        bench.report(QStringLiteral("shape padding"), rounds, [settings](int) { settings->setShapePadding(settings->shapePadding() % 3 + 1); });
        bench.report(QStringLiteral("scale"), rounds, [settings](int) {
            SpriteSettings* sprites = settings->globalSpriteSettings();
            // The exact comparison works because 1.0 and 0.5 have exact binary forms. Any other
            // starting scale goes to 1.0 first.
            sprites->setScale(sprites->scale() == 1.0 ? 0.5 : 1.0);
        });
    }
    BenchTools::out() << QStringLiteral("  peak memory %1 MiB\n").arg(BenchTools::peakMemoryMiB(), 0, 'f', 0);
    return 0;
}
