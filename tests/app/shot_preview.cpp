// The sheet preview and the sprite tree on a real window system: the welcome picture of an
// empty project, then the bundled sample sprites packed, one of them selected.
#include "AppTestSupport.h"

#include "app/preview/SpriteShape.h"
#include "app/preview/SpriteSheetScene.h"
#include "app/preview/TextureWindow.h"
#include "app/preview/ZoomWidget.h"
#include "app/tree/SpriteTreeView.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

// Takes two pictures in one pass: the window of an empty project, then the same window after the
// sample sprites have been packed and one of them selected through the scene.
class ShotPreview : public QObject
{
    Q_OBJECT

private slots:
    void emptyAndPackedSheet();

private:
    static bool save(QWidget* window, const QString& name);
};

// Copies the window's rectangle from the screen instead of rendering the widget, so the picture
// includes the title bar and frame, but also whatever lies on top of the window. The result is
// false if the file can't be written.
bool ShotPreview::save(QWidget* window, const QString& name)
{
    QTest::qWait(300);
    const QRect area = window->frameGeometry();
    const QPixmap shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    QDir().mkpath(QStringLiteral(ATLASMITH_SCREENSHOT_DIR));
    return shot.save(QStringLiteral(ATLASMITH_SCREENSHOT_DIR "/") + name);
}

void ShotPreview::emptyAndPackedSheet()
{
    Global* global = createController(new Settings);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sheet preview"));
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* view = new TextureWindow(global);
    auto* zoomBar = new ZoomWidget;
    layout->addWidget(view);
    layout->addWidget(zoomBar);
    // The zoom bar drives the view, and the view reports its scale and its fitting scale back, so
    // both show the same zoom whichever side changes it.
    connect(zoomBar, &ZoomWidget::zoomScaleChanged, view, &TextureWindow::zoomTo);
    connect(view, &TextureWindow::scaleFactorChanged, zoomBar, &ZoomWidget::setZoom);
    connect(view, &TextureWindow::scaleFitFactorChanged, zoomBar, &ZoomWidget::setZoomFit);
    window.setCentralWidget(central);
    auto* dock = new SpriteTreeView(global, &window);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    auto* selection = new QItemSelectionModel(global->treeModel()); // the model owns it
    // The view and the tree get the same selection model; that is how a sprite selected in one
    // shows up in the other.
    view->setSelectionModel(selection);
    dock->setSelectionModel(selection);
    window.resize(1000, 640);
    window.move(40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(save(&window, QStringLiteral("preview-empty.png")));

    // The spy is connected before the files are added, so it can't miss the signal. Waiting runs
    // the event loop, which lets results from the worker thread arrive.
    QSignalSpy idle(global, &Global::idle);
    global->addFiles({QStringLiteral(ATLASMITH_SAMPLE_SPRITES)});
    QVERIFY(idle.wait(30000));
    QVERIFY(!global->lastResult().isEmpty());
    QVERIFY(view->dropHint()->isHidden());
    zoomBar->setZoom(2.0);
    view->zoomTo(2.0);
    // Nothing may be selected yet, or the count of one checked further down would not prove that
    // it came from the shape.
    const QStringList names = view->sheetScene()->selectedSpriteNames();
    QVERIFY(names.isEmpty());
    SpriteShape* heart = view->sheetScene()->shapeForName(QStringLiteral("heart.png"));
    QVERIFY(heart);
    // Selects on the scene side only; the index found in the shared model shows that the selection
    // travelled through the view.
    heart->setSelected(true);
    QCOMPARE(selection->selectedIndexes().size(), 1);
    QVERIFY(save(&window, QStringLiteral("preview-packed.png")));

    // With deletion on close switched off, the explicit delete is the one place that destroys the
    // view. It happens before the controller that was passed to the view is shut down.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    delete view;
    QVERIFY(shutDownController(global));
}

ATLASMITH_APP_TEST_MAIN(ShotPreview)

#include "shot_preview.moc"
