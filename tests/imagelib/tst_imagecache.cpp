// The image cache: handles, budget and LRU swapping, swap files, failures, threads.
#include "imagelib/imagecache/GCachedImage.h"
#include "imagelib/imagecache/GImageCache.h"
#include "settings/core/Error.h"

#include <QtTest>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// Tests the process-wide cache through its handles. The cache outlives the single tests, so init
// notes the entry count and cleanup demands the same count again, no bytes in use and no swap
// files. Each test must therefore have let go of its handles by the time it returns.
class TestImageCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyHandle();
    void nullImageHandle();
    void assignmentKeepsCounts();
    void setImageLeavesCopiesAlone();
    void metaTypeSharesAndReleases();
    void lruOrder_data();
    void lruOrder();
    void warningExactlyAtLimit();
    void imageLargerThanBudgetIsWrittenOnce();
    void swapFilesAreGoneWithLastHandle();
    void swapFolderIsPrivate();
    void failedWriteKeepsImageAndLeavesNoEntry();
    void failedReadKeepsEntrySwapped_data();
    void failedReadKeepsEntrySwapped();
    void manyThreads();

private:
    static QImage filled(int width, int height, QRgb colour);
    static QStringList swapFiles();
    void swapSomethingOut();

    GImageCache* cache = GImageCache::instance();
    int baseEntries = 0;
};

QImage TestImageCache::filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The check for an empty name matters: QDir would take it as the current directory and list
// unrelated files.
QStringList TestImageCache::swapFiles()
{
    const QString folder = GImageCache::instance()->swapFolder();
    return folder.isEmpty() ? QStringList() : QDir(folder).entryList(QDir::Files);
}

// Makes sure the swap folder exists and its name is known. With a limit of 0 the image is written
// out at once; the handle ends with this function and its swap file goes with it. The limit the
// caller had set is put back.
void TestImageCache::swapSomethingOut()
{
    const qint64 limit = cache->limit();
    cache->setLimit(0);
    GCachedImage image(filled(2, 2, 0xff123456));
    cache->setLimit(limit);
}

void TestImageCache::init()
{
    cache->setLimit(GImageCache::defaultLimit);
    // Entry counts in the tests are relative to this number, so entries that already exist don't
    // matter.
    baseEntries = cache->entryCount();
}

void TestImageCache::cleanup()
{
    QCOMPARE(cache->entryCount(), baseEntries);
    QCOMPARE(cache->used(), qint64(0));
    QCOMPARE(swapFiles(), QStringList());
    cache->setLimit(GImageCache::defaultLimit);
}

void TestImageCache::emptyHandle()
{
    const GCachedImage handle;
    QVERIFY(handle.isNull());
    // An invalid size tells a handle without an image from one that holds a null image, whose size
    // is (0, 0).
    QCOMPARE(handle.size(), QSize(-1, -1));
    QVERIFY(handle.image().isNull());
    QCOMPARE(cache->entryCount(), baseEntries);
}

void TestImageCache::nullImageHandle()
{
    const GCachedImage handle{QImage()};
    QVERIFY(handle.isNull());
    QCOMPARE(handle.size(), QSize(0, 0));
    QVERIFY(handle.image().isNull());
    // Unlike an empty handle, a handle made from a null image has an entry of its own, though it
    // takes no bytes.
    QCOMPARE(cache->entryCount(), baseEntries + 1);
    QCOMPARE(cache->used(), qint64(0));
}

void TestImageCache::assignmentKeepsCounts()
{
    GCachedImage a(filled(3, 2, 0xff00ff00));
    GCachedImage b = a;
    // The reference and the std::move further down lead to assignments of a handle to itself. A
    // release before the new reference is taken would drop the entry there.
    const GCachedImage& sameAsA = a;
    a = sameAsA;
    a = b;
    b = std::move(b);
    QCOMPARE(cache->entryCount(), baseEntries + 1);
    // Two handles share one image, and its 24 bytes count once.
    QCOMPARE(cache->used(), qint64(3 * 2 * 4));
    a = GCachedImage();
    QCOMPARE(cache->entryCount(), baseEntries + 1);
    // a is empty by now, so this releases the last handle on the image.
    b = std::move(a);
    QCOMPARE(cache->entryCount(), baseEntries);
}

void TestImageCache::setImageLeavesCopiesAlone()
{
    GCachedImage a(filled(2, 2, 0xffff0000));
    GCachedImage b = a;
    // b leaves the shared entry and gets a new one, while a keeps the old. Setting a null image
    // later replaces b's entry again, so the count stays at two.
    b.setImage(filled(1, 1, 0xff0000ff));
    QCOMPARE(a.image().pixel(1, 1), 0xffff0000u);
    QCOMPARE(b.image().pixel(0, 0), 0xff0000ffu);
    QCOMPARE(cache->entryCount(), baseEntries + 2);
    b.setImage(QImage());
    QVERIFY(b.isNull());
    QCOMPARE(cache->entryCount(), baseEntries + 2);
}

void TestImageCache::metaTypeSharesAndReleases()
{
    const int type = QMetaType::type("GCachedImage");
    QVERIFY(type != QMetaType::UnknownType);
    GCachedImage handle(filled(2, 2, 0xff010203));
    const QVariant variant = QVariant::fromValue(handle);
    QVERIFY(variant.value<GCachedImage>().sharesImageWith(handle));
    // Builds a copy through the meta type system. The image then has three holders: handle,
    // variant and this copy, which are let go one at a time to see that each counts.
    void* copy = QMetaType::create(type, &handle);
    handle = GCachedImage();
    QCOMPARE(cache->entryCount(), baseEntries + 1);
    QMetaType::destroy(type, copy);
    QCOMPARE(cache->entryCount(), baseEntries + 1); // the variant still holds it
    void* empty = QMetaType::create(type);
    QVERIFY(static_cast<GCachedImage*>(empty)->isNull());
    QMetaType::destroy(type, empty);
}

// Example "a b c *a d": fetching a makes b the least recently used, so adding d pushes out b. In
// "a b c d *a e", d pushes out a, reading a back pushes out b, and e pushes out c, which leaves
// "bc" on disk.
void TestImageCache::lruOrder_data()
{
    // Steps: a letter adds a 4 x 4 image under that name, "*x" fetches x.
    // The budget holds three such images.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("swappedOut");
    QTest::newRow("oldest goes first") << "a b c d" << "a";
    QTest::newRow("two past the budget") << "a b c d e" << "ab";
    QTest::newRow("fetch refreshes") << "a b c *a d" << "b";
    QTest::newRow("fetches in order") << "a b c *b *a d" << "c";
    QTest::newRow("reload evicts least recent") << "a b c d *a" << "b";
    QTest::newRow("reload then add") << "a b c d *a e" << "bc";
}

void TestImageCache::lruOrder()
{
    QFETCH(QString, steps);
    QFETCH(QString, swappedOut);
    // Three images of 4 x 4 pixels at 4 bytes: 192 bytes.
    cache->setLimit(3 * 4 * 4 * 4);
    std::map<QChar, GCachedImage> handles;
    std::map<QChar, QRgb> colours;
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step.startsWith(QLatin1Char('*'))) {
            QCOMPARE(handles.at(step.at(1)).image().size(), QSize(4, 4));
        } else {
            // Each image gets its own colour, so that mixed-up swap files would show in the last
            // loop.
            colours[step.at(0)] = 0xff000000u + QRgb(colours.size());
            handles.emplace(step.at(0), GCachedImage(filled(4, 4, colours[step.at(0)])));
        }
    }
    QString actual;
    // Runs before any pixels are read, because image() loads what is swapped out and changes the
    // order. The map is sorted by name, so the result is alphabetical and not in order of
    // eviction.
    for (const auto& named : handles)
        if (!named.second.isInMemory())
            actual += named.first;
    QCOMPARE(actual, swappedOut);
    QVERIFY(cache->used() <= cache->limit());
    for (const auto& named : handles)
        QCOMPARE(named.second.image().pixel(3, 3), colours.at(named.first));
}

void TestImageCache::warningExactlyAtLimit()
{
    // 400 bytes, exactly the size of the first image. A full budget is still within the limit; the
    // 4 bytes of the second image are what goes over it.
    cache->setLimit(10 * 10 * 4);
    QSignalSpy warnings(cache, &GImageCache::lowMemoryWarning);
    GCachedImage first(filled(10, 10, 0xffaabbcc));
    QCOMPARE(warnings.count(), 0);
    QVERIFY(first.isInMemory());
    QCOMPARE(cache->used(), cache->limit());

    GCachedImage second(filled(1, 1, 0xff000001));
    QCOMPARE(warnings.count(), 1);
    QVERIFY(!first.isInMemory());
    QVERIFY(second.isInMemory());
    QCOMPARE(cache->used(), qint64(4));
    QCOMPARE(first.size(), QSize(10, 10));
    QCOMPARE(first.image().pixel(9, 9), 0xffaabbccu);
}

void TestImageCache::imageLargerThanBudgetIsWrittenOnce()
{
    // The 8 x 8 image takes 256 bytes, four times the budget, so it is swapped out as soon as it
    // is added.
    cache->setLimit(64);
    const quint64 writes = cache->swapWriteCount();
    const quint64 reads = cache->swapInCount();
    QImage picture(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, qRgba(x * 30, y * 30, x ^ y, 255 - x - y));
    GCachedImage big(picture);
    QVERIFY(!big.isInMemory());
    QCOMPARE(cache->swapWriteCount(), writes + 1);
    QCOMPARE(big.image(), picture);
    QCOMPARE(big.image(), picture); // stays in memory until room is needed again
    QCOMPARE(cache->swapInCount(), reads + 1);
    // Setting the same limit again makes the cache enforce it. The image leaves memory a second
    // time without a second write, since its file is still there and still matches.
    cache->setLimit(64); // asks for room again
    QVERIFY(!big.isInMemory());
    QCOMPARE(big.image(), picture);
    QCOMPARE(cache->swapInCount(), reads + 2);
    QCOMPARE(cache->swapWriteCount(), writes + 1);
    QCOMPARE(swapFiles().size(), 1);
}

void TestImageCache::swapFilesAreGoneWithLastHandle()
{
    cache->setLimit(0);
    // Held by pointers so that the handles can be ended one by one. Both share a single swap file,
    // which must last as long as either of them.
    auto first = std::make_unique<GCachedImage>(filled(2, 2, 0xff445566));
    auto copy = std::make_unique<GCachedImage>(*first);
    QCOMPARE(swapFiles().size(), 1);
    first.reset();
    QCOMPARE(swapFiles().size(), 1);
    copy.reset();
    QCOMPARE(swapFiles(), QStringList());
}

void TestImageCache::swapFolderIsPrivate()
{
    swapSomethingOut();
    const QFileInfo folder(cache->swapFolder());
    QVERIFY(folder.isDir());
    QCOMPARE(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QCOMPARE(int(folder.permissions() & ownerOnly), int(ownerOnly));
    // Qt keeps group rights in 0x0070 and those of others in 0x0007.
    QCOMPARE(int(folder.permissions() & 0x0077), 0); // nothing for group and others

    cache->setLimit(0);
    GCachedImage a(filled(1, 1, 1)), b(filled(1, 1, 2));
    const QStringList names = swapFiles();
    QCOMPARE(names.size(), 2);
    // The names must not contain the process id.
    for (const QString& name : names)
        QVERIFY2(!name.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(name));
}

void TestImageCache::failedWriteKeepsImageAndLeavesNoEntry()
{
    // Has to come first: the folder must exist and be known before it can be taken away.
    swapSomethingOut();
    const QString folder = cache->swapFolder();
    GCachedImage older(filled(4, 4, 0xff0a0b0c));
    // The older image fills this budget exactly, so it stays in memory. One more pixel would
    // require writing it out.
    cache->setLimit(4 * 4 * 4);
    QVERIFY(QDir(folder).removeRecursively());
    const int entries = cache->entryCount();
    try {
        GCachedImage newer(filled(1, 1, 0xff000000));
        QFAIL("adding past the budget without a swap folder must fail");
    } catch (const Error& error) {
        QCOMPARE(error.code, 54);
        QVERIFY2(error.message.startsWith(QStringLiteral("Can't write file ") + folder), qPrintable(error.message));
    }
    // The folder is put back before the checks, as later tests swap into it again.
    QVERIFY(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The image that didn't fit must leave nothing behind, and the older one must neither be lost
    // nor counted wrongly.
    QCOMPARE(cache->entryCount(), entries);
    QVERIFY(older.isInMemory());
    QCOMPARE(cache->used(), qint64(4 * 4 * 4));
    QCOMPARE(older.image().pixel(3, 3), 0xff0a0b0cu);
}

void TestImageCache::failedReadKeepsEntrySwapped_data()
{
    QTest::addColumn<qint64>("keptBytes"); // -1: the file is gone
    QTest::newRow("file removed") << qint64(-1);
    QTest::newRow("file cut short") << qint64(40);
    QTest::newRow("file empty") << qint64(0);
}

void TestImageCache::failedReadKeepsEntrySwapped()
{
    QFETCH(qint64, keptBytes);
    cache->setLimit(0);
    GCachedImage swapped(filled(3, 3, 0xff778899));
    const QStringList files = swapFiles();
    QCOMPARE(files.size(), 1);
    QFile file(cache->swapFolder() + QLatin1Char('/') + files.first());
    // A negative length stands for removing the file, others for cutting it to that many bytes.
    QVERIFY(keptBytes < 0 ? file.remove() : file.resize(keptBytes));
    try {
        swapped.image();
        QFAIL("reading a broken swap file must fail");
    } catch (const Error& error) {
        QCOMPARE(error.code, 54);
        QCOMPARE(error.message, QStringLiteral("Can't read file ") + file.fileName());
    }
    // After the failed read the entry stays usable as far as it can: the size is still known and
    // no bytes are counted. Releasing it must also work in the row where the file is already gone.
    QVERIFY(!swapped.isInMemory());
    QCOMPARE(swapped.size(), QSize(3, 3));
    QCOMPARE(cache->used(), qint64(0));
}

void TestImageCache::manyThreads()
{
    // Handles move between threads through a shared pool while a small budget keeps
    // the cache swapping; every image read back must hold the pixels it was made with.
    cache->setLimit(16 * 1024);
    const int threads = 8;
    const int rounds = 300;
    std::vector<GCachedImage> pool(24);
    std::mutex poolMutex; // visible to ThreadSanitizer, unlike QMutex
    std::atomic<int> wrongImages{0};

    auto work = [&](unsigned seed) {
        std::mt19937 random(seed);
        for (int round = 0; round < rounds; ++round) {
            const int slot = int(random() % pool.size());
            if (random() % 3 == 0) {
                const int width = 4 + int(random() % 28), height = 4 + int(random() % 28);
                // Red holds the width and green the height, so a reader can check an image without
                // knowing who made it. Creation happens outside the lock, which lets threads enter
                // the cache at the same time.
                GCachedImage created(filled(width, height, qRgba(width, height, int(random() % 256), 255)));
                std::lock_guard<std::mutex> lock(poolMutex);
                pool[slot] = created;
                continue;
            }
            GCachedImage taken;
            {
                // Covers just the copying of the handle. Loading the image below runs unlocked, so
                // other threads may replace the slot meanwhile; the copy keeps the image alive.
                std::lock_guard<std::mutex> lock(poolMutex);
                taken = pool[slot];
            }
            if (taken.isNull())
                continue;
            const QImage image = taken.image();
            const QRgb first = image.pixel(0, 0);
            // The first and last pixels must agree, which catches an image that was read back in
            // part.
            if (image.size() != taken.size() || qRed(first) != image.width() || qGreen(first) != image.height()
                || image.pixel(image.width() - 1, image.height() - 1) != first)
                ++wrongImages;
        }
    };
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i)
        running.emplace_back(work, 1234u + unsigned(i));
    for (std::thread& thread : running)
        thread.join();
    // Workers count errors in an atomic and the check is made here, after all have been joined,
    // because a failed check just returns from the function it is in.
    QCOMPARE(wrongImages.load(), 0);
    QVERIFY(cache->swapOutCount() > 0);
    pool.clear();
}

QTEST_GUILESS_MAIN(TestImageCache)
#include "tst_imagecache.moc"
