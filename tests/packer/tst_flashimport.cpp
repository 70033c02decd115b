// Flash movies in the sprite tree: the tree and its Flash visitor on a worker thread, the
// server and its loaders on the main thread, frames handed back through queued signals.
#include "packer/Abortable.h"
#include "packer/flash/FlashServer.h"
#include "packer/tree/LoadFlashVisitor.h"
#include "packer/tree/SpriteFileTreeModel.h"
#include "packer/tree/SpriteFlashNode.h"
#include "packer/tree/SpriteImageNode.h"
#include "SwfTestWriter.h"
#include "settings/Settings.h"

#include <QDateTime>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

using namespace SwfTest;

namespace {

// A job whose abort state the test sets directly. The flag is atomic because isAborted() can be
// called from a thread other than the one that sets it.
class FakeJob : public Abortable
{
public:
    bool isAborted() const override { return aborted; }
    std::atomic_bool aborted{false};
};

// A movie of 8 x 8 pixels whose frames are filled with the given colours in turn.
QByteArray colourMovie(const QVector<QColor>& colours)
{
    MovieWriter movie(8, 8);
    for (int i = 0; i < colours.size(); ++i) {
        ShapeWriter shape(3);
        // At 20 twips to the pixel, 160 twips are 8 pixels, so the rectangle covers the whole
        // frame and a pixel read anywhere in it gives that frame's colour.
        shape.rectangle(0, 0, 160, 160, shape.solidFill(colours.at(i)));
        movie.shape(i + 1, shape);
        Place place = Place::character(1, i + 1);
        // The first frame puts character 1 at depth 1. Later frames set move, which replaces the
        // character already at that depth: three colours give characters 1, 2 and 3 in turn at the
        // same place.
        place.move = i > 0;
        movie.place(place);
        movie.showFrame();
    }
    return movie.compressed();
}

// Runs tasks on a worker thread and waits for each. The queued call only wakes the
// worker and carries no data; the task and its end pass under a std::mutex, so that a
// ThreadSanitizer build sees the hand-over both ways (Qt's event queue it cannot).
class WorkerCalls
{
public:
    // Blocks the calling thread until the task has run, so onWorker must live in another thread
    // with a running event loop; called for an object of the calling thread it would wait forever.
    // While it waits, the caller's own event loop stands still.
    static void run(QObject* onWorker, const std::function<void()>& task)
    {
        WorkerCalls& calls = instance();
        // Taken before the task is stored and given up only inside the wait, so runPending()
        // cannot start on a half-set task or report its end before the caller is ready to hear it.
        std::unique_lock<std::mutex> lock(calls.m_mutex);
        calls.m_task = task;
        calls.m_done = false;
        QMetaObject::invokeMethod(onWorker, [] { instance().runPending(); }, Qt::QueuedConnection);
        // The predicate covers spurious wake-ups: only m_done, set after the task has returned,
        // ends the wait.
        calls.m_finished.wait(lock, [&calls] { return calls.m_done; });
    }

private:
    // The one instance holds a single task slot. A task must not call run() itself, as the worker
    // already holds the mutex while running it.
    static WorkerCalls& instance()
    {
        static WorkerCalls calls;
        return calls;
    }

    void runPending()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_task();
        m_done = true;
        m_finished.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::function<void()> m_task;
    bool m_done = false;
};

} // namespace

class TestFlashImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void framesAreNamedAndFilled();
    void changedMovieIsLoadedAgainUnchangedOneIsNot();
    void brokenMovieFailsOthersStillLoad();
    void movieWithoutFramesGivesNoSprites();
    void loadingHasATimeLimit();
    void abortStopsLoadingAndTheNextLoadRetries();
    void framesOutsideTheMovieAreIgnored();

private:
    QString writeMovie(const QString& name, const QByteArray& data);
    // Rebuilds the tree from the files and loads it on the worker thread; waits for
    // loadingDone().
    void rebuildAndLoad(const QStringList& files, const Abortable* job = nullptr);
    SpriteFlashNode* movieNode(int index);
    QStringList frameNames(SpriteFlashNode* movie);
    QRgb framePixel(SpriteFlashNode* movie, int frame);
    void onWorker(const std::function<void()>& task) { WorkerCalls::run(m_model, task); }

    QTemporaryDir* m_dir = nullptr;
    // One thread serves all the tests; the model is made anew for each of them and moved here.
    QThread m_worker;
    SpriteFileTreeModel* m_model = nullptr;
    Settings m_settings;
    // Counts loadingDone() signals. It changes only on the main thread, so it needs no lock, but a
    // count goes up only while that thread's event loop runs.
    int m_loadingDone = 0;
    // Activity messages with their level in front, such as "2 Loading anim.swf...".
    QStringList m_activity;
};

void TestFlashImport::initTestCase()
{
    registerSettingsClasses();
    FlashServer::instance(); // on the main thread, before any load
    m_worker.start();
}

void TestFlashImport::init()
{
    m_dir = new QTemporaryDir();
    m_model = new SpriteFileTreeModel();
    // The model has no parent because an object with a parent cannot be moved to another thread.
    // From here on its slots and queued calls run on the worker.
    m_model->moveToThread(&m_worker);
    // The test object is the context of both connections. It lives on the main thread, so signals
    // emitted on the worker are queued and the lambdas run on the main thread.
    connect(m_model, &SpriteFileTreeModel::loadingDone, this, [this] { ++m_loadingDone; });
    connect(m_model, &SpriteFileTreeModel::activity, this,
            [this](int level, const QString& message) { m_activity.append(QString::number(level) + QLatin1Char(' ') + message); });
    m_loadingDone = 0;
    m_activity.clear();
    // The settings outlive a single test, unlike the model and the directory, so the last test's
    // file list has to be cleared.
    m_settings.reset();
}

void TestFlashImport::cleanup()
{
    // The model is deleted on the thread it lives in, where no other event for it can be in
    // progress. onWorker() posts through m_model, so this has to come before the pointer is
    // cleared.
    onWorker([this] { delete m_model; });
    m_model = nullptr;
    delete m_dir;
    // The server is shared by all the tests and loadingHasATimeLimit() lowers its limit, so the
    // default is put back after each one.
    FlashServer::instance()->setTimeLimit(FlashServer::defaultTimeLimitMsecs);
}

void TestFlashImport::cleanupTestCase()
{
    // The thread has to be finished before the member is destroyed, since destroying a running
    // QThread aborts the program.
    m_worker.quit();
    m_worker.wait();
}

// Truncate lets a second call replace a movie by a shorter one without leaving old bytes at its
// end. A failed write ends the program, as the tests could say nothing useful without the file.
QString TestFlashImport::writeMovie(const QString& name, const QByteArray& data)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestFlashImport::rebuildAndLoad(const QStringList& files, const Abortable* job)
{
    // Taken as the starting point because a test may load several times; each call waits for one
    // more signal than had arrived before it.
    const int before = m_loadingDone;
    m_settings.setFileList(GFileNameList(files));
    onWorker([this, job] {
        m_model->update(&m_settings);
        m_model->load(job);
    });
    // This wait runs the event loop, which the server and its loaders need as they work on the
    // main thread. A plain blocking wait would keep them from ever finishing.
    QTRY_COMPARE(m_loadingDone, before + 1);
}

SpriteFlashNode* TestFlashImport::movieNode(int index)
{
    SpriteFlashNode* node = nullptr;
    // The result is null both when the index is out of range, where value() gives a null pointer,
    // and when the node there is not a Flash node.
    onWorker([&] { node = dynamic_cast<SpriteFlashNode*>(m_model->root()->children().value(index)); });
    return node;
}

QStringList TestFlashImport::frameNames(SpriteFlashNode* movie)
{
    QStringList names;
    onWorker([&] {
        const QList<SpriteTreeNode*> frames = movie->children();
        for (SpriteTreeNode* frame : frames)
            names.append(frame->displayName() + QLatin1Char(' ') + frame->name());
    });
    return names;
}

QRgb TestFlashImport::framePixel(SpriteFlashNode* movie, int frame)
{
    QImage image;
    onWorker([&] { image = static_cast<SpriteImageNode*>(movie->children().at(frame))->image().image(); });
    // The point lies in the middle of the 8 x 8 frame. A missing image gives 0, which no opaque
    // colour equals, so the comparison in the test fails instead of reading a null image.
    return image.isNull() ? 0u : image.pixel(4, 4);
}

void TestFlashImport::framesAreNamedAndFilled()
{
    const QString movie = writeMovie(QStringLiteral("anim.swf"), colourMovie({Qt::red, Qt::green, Qt::blue}));
    rebuildAndLoad({movie});
    SpriteFlashNode* node = movieNode(0);
    QVERIFY(node);
    QCOMPARE(frameNames(node), QStringList({"0000 anim.swf/0000", "0001 anim.swf/0001", "0002 anim.swf/0002"}));
    QCOMPARE(framePixel(node, 0), qRgb(255, 0, 0));
    QCOMPARE(framePixel(node, 1), qRgb(0, 255, 0));
    QCOMPARE(framePixel(node, 2), qRgb(0, 0, 255));
    QCOMPARE(node->errorClass(), SpriteTreeNode::None);
    QVERIFY(m_activity.contains(QStringLiteral("2 Loading anim.swf...")));

    QStringList sprites;
    onWorker([&] {
        const QList<SpriteImageNode*> nodes = m_model->imageNodes();
        for (SpriteImageNode* imageNode : nodes)
            sprites.append(imageNode->name());
    });
    QCOMPARE(sprites, QStringList({"anim.swf/0000", "anim.swf/0001", "anim.swf/0002"}));
    // Leaves 20 ms for a surplus loadingDone() to arrive; a load must report its end exactly once.
    QTest::qWait(20);
    QCOMPARE(m_loadingDone, 1);
}

void TestFlashImport::changedMovieIsLoadedAgainUnchangedOneIsNot()
{
    const QString movie = writeMovie(QStringLiteral("anim.swf"), colourMovie({Qt::red, Qt::green, Qt::blue}));
    rebuildAndLoad({movie});
    SpriteFlashNode* node = movieNode(0);

    // Drops the message of the first load, which would otherwise be found by the check below.
    m_activity.clear();
    rebuildAndLoad({movie});
    QVERIFY(!m_activity.join(QLatin1Char('\n')).contains(QStringLiteral("Loading anim.swf")));
    QCOMPARE(frameNames(node).size(), 3);

    writeMovie(QStringLiteral("anim.swf"), colourMovie({Qt::yellow, Qt::cyan}));
    QFile file(movie);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Rewriting the file moments after the first load could leave its timestamp unchanged on a
    // coarse file system. Moving it 10 seconds ahead makes the change visible whatever the
    // resolution.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    rebuildAndLoad({movie});
    // The node is kept and refilled, not replaced, and its frames shrink from three to two.
    QCOMPARE(movieNode(0), node);
    QCOMPARE(frameNames(node), QStringList({"0000 anim.swf/0000", "0001 anim.swf/0001"}));
    QCOMPARE(framePixel(node, 0), qRgb(255, 255, 0));
    QCOMPARE(framePixel(node, 1), qRgb(0, 255, 255));
}

void TestFlashImport::brokenMovieFailsOthersStillLoad()
{
    const QString broken = writeMovie(QStringLiteral("broken.swf"), QByteArray("this is no movie"));
    const QString good = writeMovie(QStringLiteral("good.swf"), colourMovie({Qt::red, Qt::green}));
    // The right signature with nothing after it, so the failure comes from the missing rest of the
    // header.
    const QString empty = writeMovie(QStringLiteral("empty.swf"), QByteArray("FWS"));
    // The order of the list gives the node indexes used below: 0 broken, 1 good, 2 empty. The good
    // movie stands between two failures to show that neither stops it from loading.
    rebuildAndLoad({broken, good, empty});
    SpriteFlashNode* brokenNode = movieNode(0);
    QCOMPARE(brokenNode->errorClass(), SpriteTreeNode::Failure);
    QCOMPARE(brokenNode->errorMessage(), QStringLiteral("%1 is not a flash file").arg(broken));
    QCOMPARE(brokenNode->childCount(), 0);
    QCOMPARE(movieNode(2)->errorMessage(), QStringLiteral("%1 is not a flash file").arg(empty));
    QCOMPARE(frameNames(movieNode(1)).size(), 2);
    QCOMPARE(framePixel(movieNode(1), 1), qRgb(0, 255, 0));
}

void TestFlashImport::movieWithoutFramesGivesNoSprites()
{
    // A valid movie without a ShowFrame tag has no frames, which counts as an empty result and not
    // as an error.
    const QString movie = writeMovie(QStringLiteral("still.swf"), MovieWriter(8, 8).uncompressed());
    rebuildAndLoad({movie});
    QCOMPARE(movieNode(0)->childCount(), 0);
    QCOMPARE(movieNode(0)->errorClass(), SpriteTreeNode::None);
}

void TestFlashImport::loadingHasATimeLimit()
{
    // A limit of zero has run out as soon as loading starts, so even this one-frame movie fails,
    // and its node gets no frames.
    FlashServer::instance()->setTimeLimit(0);
    const QString movie = writeMovie(QStringLiteral("slow.swf"), colourMovie({Qt::red}));
    rebuildAndLoad({movie});
    QCOMPARE(movieNode(0)->errorMessage(), QStringLiteral("Loading %1 took longer than 0 seconds").arg(movie));
    QCOMPARE(movieNode(0)->childCount(), 0);
}

void TestFlashImport::abortStopsLoadingAndTheNextLoadRetries()
{
    const QString first = writeMovie(QStringLiteral("first.swf"), colourMovie({Qt::red, Qt::green}));
    const QString second = writeMovie(QStringLiteral("second.swf"), colourMovie({Qt::blue}));
    FakeJob job;
    job.aborted = true;
    m_settings.setFileList(GFileNameList(QStringList({first, second})));
    // rebuildAndLoad() is not used here because it would run the event loop at once and let the
    // loaders start; this test needs the main thread to stay idle for a while first.
    onWorker([&] {
        m_model->update(&m_settings);
        m_model->load(&job);
    });
    // The loader requests wait on this thread while the worker notices the abort, so the
    // abort reaches the server right after them: before any frame is rendered.
    QThread::msleep(300);
    QTRY_COMPARE(m_loadingDone, 1);
    for (int i = 0; i < 2; ++i) {
        SpriteFlashNode* node = movieNode(i);
        QCOMPARE(node->childCount(), 0);
        QCOMPARE(node->errorMessage(), QStringLiteral("Loading %1 was aborted").arg(node->absoluteFileName()));
    }

    // The files are the same as before, yet both load now: an aborted movie does not count as up
    // to date.
    rebuildAndLoad({first, second});
    QCOMPARE(frameNames(movieNode(0)).size(), 2);
    QCOMPARE(framePixel(movieNode(1), 0), qRgb(0, 0, 255));
    QCOMPARE(movieNode(0)->errorClass(), SpriteTreeNode::None);
}

void TestFlashImport::framesOutsideTheMovieAreIgnored()
{
    SpriteFlashNode node(QStringLiteral("a.swf"), QStringLiteral("a.swf"), FileData());
    // With one frame only index 0 is valid. An image for index 1 or -1, as may come for a movie
    // that has since shrunk, is dropped and does not add a child.
    node.resizeFrames(1);
    LoadFlashVisitor visitor;
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    visitor.setImage(&node, 1, image);
    visitor.setImage(&node, -1, image);
    QCOMPARE(node.childCount(), 1);
    visitor.setImage(&node, 0, image);
    QCOMPARE(static_cast<SpriteImageNode*>(node.children().at(0))->image().image().pixel(0, 0), qRgb(255, 0, 0));
}

QTEST_MAIN(TestFlashImport)
#include "tst_flashimport.moc"
