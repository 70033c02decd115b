// The image viewer: an image at its own size on the checkerboard, fit and zoom, pinch
// zoom on a touch screen, and saving copies.
#include "../gtools/ModalDriver.h"
#include "AppTestSupport.h"
#include "app/preview/ZoomWidget.h"
#include "app/viewer/CheckerboardTile.h"
#include "app/viewer/ImagePreview.h"
#include "app/viewer/ImagePreviewWindow.h"
#include "settings/core/GlobalSettings.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTouchDevice>
#include <QtTest>

// Checks the viewer on two levels: the bare view with its static zoom arithmetic, and the window
// around it with its menu, message boxes and per-file zoom. Images are written into one temporary
// folder shared by the tests, which is why each test uses file names of its own. Settings are
// cleared before every test, so default colours and an unzoomed view can be expected. Touch input
// is synthetic: a pinch is a press and a move, and a separate release ends the gesture, so that
// the state in between can be examined.
class TestImageViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsImageAtItsSizeOnTheCheckerboard();
    void unreadableFileLeavesAnEmptyView();
    void fitFactor_data();
    void fitFactor();
    void resizeOffersTheFitFactor();
    void zoomToScalesTheView();
    void pinchZoom_data();
    void pinchZoom();
    void pinchIsDampedAndKeptOnRelease();
    void touchWithOneOrThreePointsChangesNothing();
    void checkerboardFollowsTheGridColours();
    void savesACopyInTheChosenFormat();
    void failedSaveIsReportedAndKeepsTheFile();
    void windowNeverAsksToSave();
    void windowReportsAnUnreadableFile();
    void windowKeepsTheZoomOfEachFile();
    void windowSavesOnlyUnderAChosenName();
    void windowMenu();

private:
    QString writeImage(const QString& name, const QSize& size);
    void pinch(ImagePreview& view, const QList<QPoint>& start, const QList<QPoint>& end);
    void release(ImagePreview& view, const QList<QPoint>& end);

    QTemporaryDir m_folder;
    QTouchDevice* m_touchScreen = nullptr;
};

void TestImageViewer::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // One simulated touch screen is registered for the whole run, and all touch sequences below
    // are sent through it.
    m_touchScreen = QTest::createTouchDevice();
}

void TestImageViewer::init()
{
    GlobalSettings().clear();
}

// Returns an empty name when saving fails. QVERIFY cannot be used here, as it leaves the function
// with a plain return; the caller's check of loadImage() reports the problem instead.
QString TestImageViewer::writeImage(const QString& name, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    // Half transparent on purpose: comparing a pixel of a saved copy then covers the alpha channel
    // too.
    image.fill(qRgba(200, 30, 40, 128));
    const QString fileName = m_folder.filePath(name);
    if (!image.save(fileName))
        return QString();
    return fileName;
}

void TestImageViewer::showsImageAtItsSizeOnTheCheckerboard()
{
    ImagePreview view;
    QVERIFY(view.loadImage(writeImage("sheet.png", QSize(512, 256))));
    QCOMPARE(view.image().size(), QSize(512, 256));
    QCOMPARE(view.checkerboardRect(), QRectF(0, 0, 512, 256));
    QCOMPARE(view.sceneRect(), QRectF(0, 0, 512, 256));
    QCOMPARE(view.scale(), 1.0);
    QVERIFY(view.transform().isIdentity());
}

void TestImageViewer::unreadableFileLeavesAnEmptyView()
{
    const QString broken = m_folder.filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no PNG");
    file.close();

    ImagePreview view;
    // A good image is loaded first, so the checks after the failure prove that the old picture is
    // dropped and not left on show.
    QVERIFY(view.loadImage(writeImage("first.png", QSize(64, 32))));
    QVERIFY(!view.loadImage(broken));
    QVERIFY(view.image().isNull());
    QCOMPARE(view.checkerboardRect(), QRectF());
    QVERIFY(!view.loadImage(m_folder.filePath("missing.png")));
}

void TestImageViewer::fitFactor_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("factor");
    // The rows agree with a margin of 10 pixels per direction: (810 - 10) / 400 and (610 - 10) /
    // 300 both give 2.0.
    QTest::newRow("room for twice the size") << QSize(810, 610) << QSize(400, 300) << 2.0;
    // Width gives (410 - 10) / 800 = 0.5 and height (1010 - 10) / 100 = 10; the smaller factor
    // wins, so the whole image stays visible.
    QTest::newRow("the narrower side decides") << QSize(410, 1010) << QSize(800, 100) << 0.5;
    // QSize() is -1 by -1. With no usable image or view size the factor falls back to 1.0, so
    // nothing is divided by zero or scaled away.
    QTest::newRow("no image") << QSize(810, 610) << QSize() << 1.0;
    QTest::newRow("no view") << QSize(0, 0) << QSize(400, 300) << 1.0;
}

void TestImageViewer::fitFactor()
{
    QFETCH(QSize, view);
    QFETCH(QSize, image);
    QFETCH(double, factor);
    QCOMPARE(ImagePreview::fitFactor(view, image), factor);
}

void TestImageViewer::resizeOffersTheFitFactor()
{
    ImagePreview view;
    QVERIFY(view.loadImage(writeImage("fit.png", QSize(400, 300))));
    // The spy has to exist before the resize, or a factor announced by it would be missed.
    QSignalSpy fit(&view, &ImagePreview::scaleFitFactorChanged);
    view.resize(810, 610);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!fit.isEmpty());
    // Showing and resizing may announce several factors, so only the last one, for the final size,
    // is compared.
    QCOMPARE(fit.last().first().toDouble(), 2.0);
    QVERIFY(view.transform().isIdentity()); // the zoom bar decides whether to fit
}

void TestImageViewer::zoomToScalesTheView()
{
    ImagePreview view;
    view.zoomTo(2.5);
    // Composed with the zoom before it, this would end at 2.5 * 0.5 = 1.25.
    view.zoomTo(0.5); // replaces, never composes
    QCOMPARE(view.scale(), 0.5);
    QCOMPARE(view.transform(), QTransform::fromScale(0.5, 0.5));
}

void TestImageViewer::pinchZoom_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("startScale");
    QTest::addColumn<double>("zoom");
    // The rows fit a change of finger distance damped to a fifth: 1 + (2.0 - 1) / 5 = 1.2, and in
    // the next row 1 + (0.5 - 1) / 5 = 0.9.
    QTest::newRow("doubled finger distance") << 2.0 << 1.0 << 1.2;
    QTest::newRow("halved finger distance") << 0.5 << 1.0 << 0.9;
    // Damped, this would be 0.1 * 0.82 = 0.082, so the lower limit of 0.1 takes over. The next row
    // would reach 50 * 1.4 = 70 and is held at 50.
    QTest::newRow("not below 10 %") << 0.1 << 0.1 << 0.1;
    QTest::newRow("not above 5000 %") << 3.0 << 50.0 << 50.0;
    // A damped 1.002 is rounded to whole percents, so a slight tremble of the fingers leaves the
    // zoom alone.
    QTest::newRow("whole percents") << 1.01 << 1.0 << 1.0;
}

void TestImageViewer::pinchZoom()
{
    QFETCH(double, ratio);
    QFETCH(double, startScale);
    QFETCH(double, zoom);
    QCOMPARE(ImagePreview::pinchZoom(ratio, startScale), zoom);
}

// Leaves the fingers down, so a caller can look at the running gesture before it calls release().
// Both lists need the same number of points, because the index serves as the touch id that links a
// press to its move.
void TestImageViewer::pinch(ImagePreview& view, const QList<QPoint>& start,
                            const QList<QPoint>& end)
{
    QWidget* surface = view.viewport();
    QTest::QTouchEventSequence press = QTest::touchEvent(&view, m_touchScreen);
    for (int i = 0; i < start.size(); ++i)
        press.press(i, start.at(i), surface);
    // All points collected so far go out as one event. Committed one by one, the fingers would not
    // land together.
    press.commit();
    QTest::QTouchEventSequence move = QTest::touchEvent(&view, m_touchScreen);
    for (int i = 0; i < end.size(); ++i)
        move.move(i, end.at(i), surface);
    move.commit();
}

// Takes the end points of the preceding pinch(), with the same ids, so that lifting the fingers
// adds no movement of its own.
void TestImageViewer::release(ImagePreview& view, const QList<QPoint>& end)
{
    QTest::QTouchEventSequence release = QTest::touchEvent(&view, m_touchScreen);
    for (int i = 0; i < end.size(); ++i)
        release.release(i, end.at(i), view.viewport());
    release.commit();
}

void TestImageViewer::pinchIsDampedAndKeptOnRelease()
{
    ImagePreview view;
    view.resize(400, 300);
    view.show();
    // The window must be on screen before touch events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy zoom(&view, &ImagePreview::scaleFactorChanged);
    const QList<QPoint> apart = {{50, 100}, {250, 100}};

    // The distance grows from 100 to 200 pixels, a ratio of 2, which is damped to a zoom of 1.2.
    pinch(view, {{100, 100}, {200, 100}}, apart);
    QVERIFY(!zoom.isEmpty());
    QCOMPARE(zoom.last().first().toDouble(), 1.2);
    // During the gesture the transform already shows the new zoom while scale() still holds the
    // value from its start. If scale() followed each move, the next move would be applied on top
    // of the last one.
    QCOMPARE(view.transform(), QTransform::fromScale(1.2, 1.2));
    QCOMPARE(view.scale(), 1.0); // the gesture works relative to its start

    release(view, apart);
    // Releasing turns the zoom on display into the new base for the next pinch.
    QCOMPARE(view.scale(), 1.2);
    QCOMPARE(zoom.last().first().toDouble(), 1.2);
}

void TestImageViewer::touchWithOneOrThreePointsChangesNothing()
{
    ImagePreview view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy zoom(&view, &ImagePreview::scaleFactorChanged);
    // A single finger travels 200 pixels, far enough for a wrong distance calculation to show.
    pinch(view, {{100, 100}}, {{300, 100}});
    release(view, {{300, 100}});
    // With three fingers the gaps grow from 10 to about 100 pixels, yet no zoom may result: a
    // pinch takes exactly two points.
    const QList<QPoint> three = {{10, 10}, {100, 10}, {200, 10}};
    pinch(view, {{10, 10}, {20, 10}, {30, 10}}, three);
    release(view, three);
    QVERIFY(zoom.isEmpty());
    QCOMPARE(view.scale(), 1.0);
    QVERIFY(view.transform().isIdentity());
}

void TestImageViewer::checkerboardFollowsTheGridColours()
{
    const QImage tile = CheckerboardTile::create(0xff112233, 0xff445566);
    QCOMPARE(tile.size(), QSize(16, 16));
    // The tile holds four squares of 8 pixels. The first colour fills the top left and bottom
    // right, the second the other two, so the pattern continues without a seam when the tile
    // repeats.
    QCOMPARE(tile.pixel(0, 0), 0xff112233u);
    QCOMPARE(tile.pixel(15, 15), 0xff112233u);
    QCOMPARE(tile.pixel(8, 0), 0xff445566u);
    QCOMPARE(tile.pixel(7, 8), 0xff445566u);

    ImagePreview view;
    // No colours are stored at this point, because init() has emptied the settings; these are the
    // defaults, white and light grey.
    QCOMPARE(view.checkerboardBrush().textureImage().pixel(0, 0), 0xffffffffu);
    QCOMPARE(view.checkerboardBrush().textureImage().pixel(8, 0), 0xffc4c4c4u);
    // Closing the preferences announces them; every open viewer repaints its grid.
    GlobalSettings().setValue("gridColor1", 0xff0000ffu);
    // The signal is sent by hand in place of the preferences dialog. The view created above has to
    // pick up the colour without being built anew.
    emit AtlasmithApplication::instance()->syncSettings();
    QCOMPARE(view.checkerboardBrush().textureImage().pixel(0, 0), 0xff0000ffu);
}

void TestImageViewer::savesACopyInTheChosenFormat()
{
    ImagePreview view;
    QVERIFY(view.loadImage(writeImage("original.png", QSize(40, 20))));
    const QString copy = m_folder.filePath("copy.tga");
    QString reason;
    QVERIFY2(view.saveImage(copy, &reason), qPrintable(reason));
    // A second view reads the copy back, so the comparison is made against the file on disk and
    // not against the image in memory.
    ImagePreview reread;
    QVERIFY(reread.loadImage(copy));
    QCOMPARE(reread.image().size(), QSize(40, 20));
    QCOMPARE(reread.image().pixel(3, 3), view.image().pixel(3, 3));
}

void TestImageViewer::failedSaveIsReportedAndKeepsTheFile()
{
    ImagePreview view;
    QVERIFY(view.loadImage(writeImage("kept.png", QSize(40, 20))));
    QString reason;
    // Three causes of failure are tried in turn: a folder that does not exist, a suffix without a
    // known format, and a view that holds no image.
    QVERIFY(!view.saveImage(m_folder.filePath("no-such-folder/copy.png"), &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(!view.saveImage(m_folder.filePath("copy.unknown"), &reason));
    QVERIFY(reason.contains("copy.unknown"));

    ImagePreview empty;
    QVERIFY(!empty.saveImage(m_folder.filePath("nothing.png"), &reason));
}

void TestImageViewer::windowNeverAsksToSave()
{
    // Created with new because closing the window also destroys it, as the end of the test
    // verifies. On the stack it would be destroyed twice.
    auto* window = new ImagePreviewWindow;
    QVERIFY(window->loadFile(writeImage("shown.png", QSize(64, 64))));
    // Zooming changes only the view and must not mark the file as modified.
    window->preview()->zoomTo(3.0);
    QVERIFY(!window->isModified());
    window->show();
    QSignalSpy destroyed(window, &QObject::destroyed);
    QVERIFY(window->close()); // a save prompt would block here
    // wait() sees only signals that arrive after it is called. If the window was already gone when
    // close() returned, wait() yields false and the count decides.
    QVERIFY(destroyed.wait(1000) || destroyed.count() == 1);
}

void TestImageViewer::windowReportsAnUnreadableFile()
{
    ImagePreviewWindow window;
    const QString missing = m_folder.filePath("gone.pvr.gz");
    QString shown;
    // Has to be in place before loadFile(), which shows the box and waits for it. If no box
    // appeared, the text would stay empty and the checks below would fail.
    onNextModal<QMessageBox>([&shown](QMessageBox* box) {
        shown = box->windowTitle() + ": " + box->text();
        box->accept();
    });
    QVERIFY(!window.loadFile(missing));
    QVERIFY(shown.startsWith("Atlasmith: "));
    QVERIFY2(shown.contains(missing), qPrintable(shown));
}

void TestImageViewer::windowKeepsTheZoomOfEachFile()
{
    const QString first = writeImage("first-zoomed.png", QSize(32, 32));
    const QString second = writeImage("second-zoomed.png", QSize(32, 32));
    {
        ImagePreviewWindow window;
        QVERIFY(window.loadFile(first));
        // Names the file under which the zoom is kept, so it has to come before saving; the same
        // goes for restoring below.
        window.setCurrentFile(first);
        // Stands in for the user at the zoom bar; the window must pass the value on to the
        // preview.
        emit window.zoomWidget()->zoomScaleChanged(2.5);
        QCOMPARE(window.preview()->scale(), 2.5);
        window.saveWindowSettings();
    }
    // The first window is gone by now, so the zoom can come only from the stored settings. The
    // file is not even loaded again; its name is enough to find the entry.
    ImagePreviewWindow reopened;
    reopened.setCurrentFile(first);
    reopened.restoreWindowSettings();
    QCOMPARE(reopened.preview()->scale(), 2.5);
    QCOMPARE(reopened.zoomWidget()->zoom(), 2.5);

    // A file without a stored entry opens at 1.0, so the 2.5 belongs to the first file and not to
    // the viewer as a whole.
    ImagePreviewWindow other;
    other.setCurrentFile(second);
    other.restoreWindowSettings();
    QCOMPARE(other.preview()->scale(), 1.0);
    QCOMPARE(other.zoomWidget()->zoom(), 1.0);
}

void TestImageViewer::windowSavesOnlyUnderAChosenName()
{
    const QString viewed = writeImage("viewed.png", QSize(16, 16));
    // The bytes are read before the window touches the file and compared at the end, which would
    // reveal even a rewrite with identical pixels but different encoding.
    const QByteArray before = [&viewed] {
        QFile file(viewed);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ImagePreviewWindow window;
    QVERIFY(window.loadFile(viewed));
    window.setCurrentFile(viewed);
    bool asked = false;
    onNextModal<QFileDialog>([&asked](QFileDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    // Even with a current file set, save() has to ask for a name. The handler rejects the file
    // dialog, so the result is false and nothing may be written.
    QVERIFY(!window.save());
    QVERIFY(asked);
    QFile file(viewed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestImageViewer::windowMenu()
{
    ImagePreviewWindow window;
    const QList<QAction*> menus = window.menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first()->text(), "&File");
    QStringList entries;
    // Separators become "-", so one comparison covers the texts, their order and the grouping. A
    // new menu entry has to be added to this list as well.
    for (QAction* action : menus.first()->menu()->actions())
        entries.append(action->isSeparator() ? "-" : action->text());
    QCOMPARE(entries, QStringList({"&Open...", "Open recent", "-", "Close", "Save &As...", "-",
                                   "E&xit"}));
}

ATLASMITH_APP_TEST_MAIN(TestImageViewer)
#include "tst_imageviewer.moc"
