// The sheet preview: scene geometry from a known result, the grid brush, selection kept in
// step between sheet and tree, drops, removal on Delete, the zoom bar and the view's fit.
#include "AppTestSupport.h"

#include "app/preview/SingleTexture.h"
#include "app/preview/SpriteShape.h"
#include "app/preview/SpriteSheetScene.h"
#include "app/preview/TextureWindow.h"
#include "app/preview/ZoomWidget.h"
#include "app/tree/SpriteTreeView.h"
#include "gtools/widgets/simple/GSlider.h"
#include "gtools/widgets/spinbox/GDoubleSpinBox.h"
#include "imagelib/imagecache/GCachedImage.h"
#include "settings/core/GSettings.h"

#include <QGraphicsSceneDragDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QToolButton>
#include <QTreeView>

namespace {

// The static counter gives each sprite a number of its own, starting at 1 and running on across
// the tests. The image is one plain colour, so a selection outline drawn over it can be told apart
// by its pixels.
PackedSprite packedSprite(const QString& name, QSize size, QPoint position = QPoint())
{
    static int index = 0;
    PackedSprite sprite(name, ++index);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    sprite.setImage(GCachedImage(image), 0);
    sprite.setPosition(position);
    return sprite;
}

// The size is given, not worked out from the sprites, so a 512 x 512 texture can hold a single 10
// x 10 sprite and the scene's geometry can be computed by hand.
PackedTexture packedTexture(QSize size, const QList<PackedSprite>& sprites)
{
    PackedTexture texture(0, 0);
    texture.setSize(size);
    for (const PackedSprite& sprite : sprites)
        texture.addSprite(sprite);
    return texture;
}

// Holds the text between the timer callback, which writes it, and the test, which reads it
// afterwards.
QString& lastMessageBoxText()
{
    static QString text;
    return text;
}

// Must be called before the action that may open a message box. The box runs its own event loop
// and blocks the caller; the zero timer fires inside that loop, notes the text and accepts the box
// so that the test goes on. If no box opens, the text stays empty and the timer later finds
// nothing to do.
void watchForMessageBox()
{
    lastMessageBoxText().clear();
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Title and text are joined with a bar so that one startsWith() can check both.
            lastMessageBoxText() = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
}

// Only the release is sent, with no press before it. sendEvent() delivers it directly, so whatever
// the widget does, including showing a message box, is over when this returns.
void sendKeyRelease(QWidget* widget, int key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// The sprite files are made once for the class, while controller and widgets are new for each
// test. Some tests hand the scene a result built by hand, which gives known positions; others pack
// the real files through runPreview().
class TestSheetPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sceneGeometryFollowsTheResult();
    void aliasesShareTheirSpritesItem();
    void gridBrushFollowsFormatAndBackground_data();
    void gridBrushFollowsFormatAndBackground();
    void checkerboardFollowsThePreferences();
    void selectionTravelsBetweenTreeAndSheet();
    void dropOnTheSheetAddsLocalFiles();
    void deleteKeyRemovesFileListEntries();
    void zoomButtonsStepThroughLevels_data();
    void zoomButtonsStepThroughLevels();
    void zoomFieldAndSliderFollowEachOther();
    void fitShowsTheWholeSheetAndEmptyResultResetsZoom();

private:
    void runPreview();

    QTemporaryDir m_dir;
    Global* m_global = nullptr;
    TextureWindow* m_view = nullptr;
    ZoomWidget* m_zoomBar = nullptr;
    SpriteTreeView* m_dock = nullptr;
    // Shared by the view and the tree and owned by the tree model, so cleanup() does not delete
    // it.
    QItemSelectionModel* m_selection = nullptr;
};

void TestSheetPreview::initTestCase()
{
    const QString sprites = m_dir.filePath(QStringLiteral("sprites"));
    // Sprites are later looked up by their path inside the "sprites" folder, such as "a.png" or
    // "sub/c.png". The last file lies outside that folder and gets a file-list entry of its own.
    makeSprite(sprites + QStringLiteral("/a.png"), QSize(40, 30), Qt::red);
    makeSprite(sprites + QStringLiteral("/b.png"), QSize(20, 50), Qt::green);
    makeSprite(sprites + QStringLiteral("/sub/c.png"), QSize(30, 30), Qt::blue);
    makeSprite(sprites + QStringLiteral("/sub/d.png"), QSize(25, 12), Qt::magenta);
    makeSprite(m_dir.filePath(QStringLiteral("single.png")), QSize(16, 16), Qt::yellow);
}

void TestSheetPreview::init()
{
    auto* settings = new Settings;
    // The list has two entries, a folder and a single file. The Delete test depends on this
    // difference, since only an entry of the list can be removed.
    settings->setFileList(GFileNameList(
        QStringList{m_dir.filePath(QStringLiteral("sprites")), m_dir.filePath(QStringLiteral("single.png"))}));
    m_global = createController(settings);
    // Wired as the main window wires them.
    m_view = new TextureWindow(m_global);
    m_zoomBar = new ZoomWidget;
    // The connections run both ways: a zoom chosen in the bar scales the view, and a scale the
    // view sets by itself, as after an empty result, comes back to the bar.
    connect(m_zoomBar, &ZoomWidget::zoomScaleChanged, m_view, &TextureWindow::zoomTo);
    connect(m_view, &TextureWindow::scaleFactorChanged, m_zoomBar, &ZoomWidget::setZoom);
    connect(m_view, &TextureWindow::scaleFitFactorChanged, m_zoomBar, &ZoomWidget::setZoomFit);
    m_dock = new SpriteTreeView(m_global);
    m_selection = new QItemSelectionModel(m_global->treeModel()); // a child of the model
    // Giving the view and the tree the same selection model is what keeps their selections in
    // step.
    m_view->setSelectionModel(m_selection);
    m_dock->setSelectionModel(m_selection);
    m_view->resize(600, 400);
    m_view->show();
    m_dock->show();
}

void TestSheetPreview::cleanup()
{
    // With the attribute off, closing the view can't delete it as well, and the delete below stays
    // the only one.
    m_view->setAttribute(Qt::WA_DeleteOnClose, false);
    // The widgets were built on the controller and use its tree model, so they have to go before
    // it is shut down.
    delete m_view;
    delete m_zoomBar;
    delete m_dock;
    QVERIFY(shutDownController(m_global));
}

void TestSheetPreview::runPreview()
{
    // The spy is set up before the refresh, and wait() then runs the event loop until the
    // controller reports idle, for up to 20 seconds. Tests that look up real sprites in the scene
    // need this first.
    QSignalSpy idle(m_global, &Global::idle);
    m_global->refreshSheet();
    QVERIFY(idle.wait(20000));
}

void TestSheetPreview::sceneGeometryFollowsTheResult()
{
    PackedResult result;
    const PackedSprite first = packedSprite(QStringLiteral("first"), QSize(10, 10), QPoint(5, 7));
    result.addTexture(packedTexture(QSize(512, 512), {first}));
    result.addTexture(packedTexture(QSize(256, 128), {packedSprite(QStringLiteral("second"), QSize(8, 8))}));
    result.setNotPacked({packedSprite(QStringLiteral("loose"), QSize(40, 30))});

    SpriteSheetScene* scene = m_view->sheetScene();
    scene->syncSpriteList(result);

    QCOMPARE(scene->textures().size(), 2);
    // Textures stand in a row with a margin of 20. The first starts at 20 and is 512 wide, so the
    // second starts at 20 + 512 + 20 = 552.
    QCOMPARE(scene->textures().at(0)->pos(), QPointF(20, 20));
    QCOMPARE(scene->textures().at(1)->pos(), QPointF(552, 20));
    QCOMPARE(scene->textures().at(1)->rect(), QRectF(0, 0, 256, 128));
    QCOMPARE(scene->looseShapes().size(), 1);
    // Loose sprites follow the last texture: 552 + 256 + 20 = 828. They start at the top edge,
    // without the margin above.
    QCOMPARE(scene->looseShapes().first()->pos(), QPointF(828, 0));
    // The width is 828 + 40 for the loose sprite + 20 = 888. The height comes from the tallest
    // texture, 20 + 512 + 20 = 552.
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 888, 552));
    SpriteShape* shape = scene->shapeForName(QStringLiteral("first"));
    QVERIFY(shape);
    // The sprite's place in its texture is added to the texture's own: 20 + 5 and 20 + 7.
    QCOMPARE(shape->scenePos(), QPointF(25, 27));
    QVERIFY(!scene->shapeForName(QStringLiteral("loose"))); // loose sprites are not looked up

    scene->syncSpriteList(PackedResult());
    QVERIFY(scene->textures().isEmpty());
    // With nothing to show only the margins are left, one across and two down.
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 20, 40));
}

void TestSheetPreview::aliasesShareTheirSpritesItem()
{
    // Three names stand for one image here, so the scene should make one shape that can be found
    // under each of them.
    PackedSprite sprite = packedSprite(QStringLiteral("m.png"), QSize(12, 12), QPoint(1, 1));
    sprite.addAlias(packedSprite(QStringLiteral("z.png"), QSize(12, 12)));
    sprite.addAlias(packedSprite(QStringLiteral("a.png"), QSize(12, 12)));
    PackedResult result;
    result.addTexture(packedTexture(QSize(64, 64), {sprite}));
    SpriteSheetScene* scene = m_view->sheetScene();
    scene->syncSpriteList(result);

    SpriteShape* shape = scene->shapeForName(QStringLiteral("m.png"));
    QCOMPARE(scene->shapeForName(QStringLiteral("z.png")), shape);
    QCOMPARE(scene->shapeForName(QStringLiteral("a.png")), shape);
    QCOMPARE(shape->childItems().size(), 1); // the alias marker, on the top-left corner
    QCOMPARE(shape->childItems().first()->pos(), QPointF(0, 0));
    // The tooltip lists the names in alphabetical order, although they were added as m, z, a.
    QVERIFY(shape->toolTip().startsWith(
        QStringLiteral("<b>a.png</b><br/>\n<b>m.png</b><br/>\n<b>z.png</b><br/>\n<br/>\n<table>")));

    // Selecting by an alias selects the shared shape, and a name not on the sheet is skipped.
    // Asked for its selection, the scene gives the sprite's main name, not the alias used to
    // select it.
    scene->selectSpritesByFullName({QStringLiteral("z.png"), QStringLiteral("unknown")});
    QVERIFY(shape->isSelected());
    QCOMPARE(scene->selectedSpriteNames(), QStringList{QStringLiteral("m.png")});
    // The sprite is filled with dark cyan, so a pure green corner pixel can only come from the
    // outline.
    QCOMPARE(shape->pixmap().toImage().pixelColor(0, 0), QColor(0, 255, 0)); // selection outline
}

// Backgrounds are written as 0xAARRGGBB. An invalid colour in the last column means that the brush
// has no single colour to compare.
void TestSheetPreview::gridBrushFollowsFormatAndBackground_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<uint>("background");
    QTest::addColumn<int>("style");
    QTest::addColumn<QColor>("colour");
    // An alpha-only format gives black even though the background is an opaque colour.
    QTest::newRow("alpha only: black") << int(SettingsBase::ALPHA) << 0xFF336699u << int(Qt::SolidPattern) << QColor(Qt::black);
    QTest::newRow("transparent: checkerboard") << int(SettingsBase::RGBA8888) << 0u << int(Qt::TexturePattern) << QColor();
    // The alpha of 0x0A is low but not zero, so the colour is used instead of the checkerboard. It
    // is made opaque, and red 0x80 gives 128.
    QTest::newRow("translucent colour made opaque") << int(SettingsBase::RGBA8888) << 0x0A800000u << int(Qt::SolidPattern) << QColor(128, 0, 0);
    QTest::newRow("no alpha channel") << int(SettingsBase::RGB888) << 0u << int(Qt::SolidPattern) << QColor(Qt::black);
    // Without an alpha channel the background's zero alpha is ignored: white stays white here, and
    // 0 gives black in the row above.
    QTest::newRow("RGB565") << int(SettingsBase::RGB565) << 0x00FFFFFFu << int(Qt::SolidPattern) << QColor(Qt::white);
}

void TestSheetPreview::gridBrushFollowsFormatAndBackground()
{
    QFETCH(int, format);
    QFETCH(uint, background);
    QFETCH(int, style);
    QFETCH(QColor, colour);
    m_global->settings()->setOutputFormat(SettingsBase::OutputFormat(format));
    m_global->settings()->setBackgroundColor(background);
    SpriteSheetScene* scene = m_view->sheetScene();
    PackedResult result;
    // A texture without sprites is enough, as only the brush behind them is checked.
    result.addTexture(packedTexture(QSize(32, 32), {}));
    scene->syncSpriteList(result);

    QCOMPARE(int(scene->gridBrush().style()), style);
    // The texture's item has to use the same kind of brush as the scene reports.
    QCOMPARE(int(scene->textures().first()->brush().style()), style);
    if (colour.isValid())
        QCOMPARE(scene->gridBrush().color(), colour);
}

void TestSheetPreview::checkerboardFollowsThePreferences()
{
    SpriteSheetScene* scene = m_view->sheetScene();
    // Pixel (12, 2) lies in a square of the second colour and (2, 2) in one of the first, so the
    // two checks below can tell which colour has changed.
    QCOMPARE(scene->gridBrush().textureImage().pixelColor(12, 2), QColor(0xC4, 0xC4, 0xC4));
    GSettings().setValue(QStringLiteral("gridColor2"), 0xFF102030u);
    emit AtlasmithApplication::instance()->syncSettings(); // the preferences dialog closed
    QCOMPARE(scene->gridBrush().textureImage().pixelColor(12, 2), QColor(0x10, 0x20, 0x30));
    QCOMPARE(scene->gridBrush().textureImage().pixelColor(2, 2), QColor(Qt::white));
    // init() does not clear the settings in this class, so the colour is removed here or it would
    // reach the tests that follow.
    GSettings().remove(QStringLiteral("gridColor2"));
}

void TestSheetPreview::selectionTravelsBetweenTreeAndSheet()
{
    runPreview();
    SpriteSheetScene* scene = m_view->sheetScene();
    TreeModel* tree = m_global->treeModel();
    QVERIFY(scene->shapeForName(QStringLiteral("sub/c.png")));
    // The folder's item is reached through one of its sprites, as the parent of that row.
    QStandardItem* sub = tree->itemForName(QStringLiteral("sub/c.png"))->parent();
    QVERIFY(sub);
    QTreeView* treeView = m_dock->treeView();
    // All folders are closed first, so that finding "sub" expanded later shows that the selection
    // on the sheet opened it.
    treeView->collapseAll();

    // A folder selected in the tree selects every sprite inside it on the sheet.
    m_selection->select(sub->index(), QItemSelectionModel::ClearAndSelect);
    QStringList selected = scene->selectedSpriteNames();
    // The names are sorted because only the set matters here, not the order in which the scene
    // gives them.
    selected.sort();
    QCOMPARE(selected, QStringList({QStringLiteral("sub/c.png"), QStringLiteral("sub/d.png")}));

    // A selection on the sheet selects exactly the matching rows, and reveals them.
    scene->clearSelection();
    // setSelected() adds to the selection, so after both calls two shapes are selected, one of
    // them inside the closed folder.
    scene->shapeForName(QStringLiteral("a.png"))->setSelected(true);
    scene->shapeForName(QStringLiteral("sub/d.png"))->setSelected(true);
    QModelIndexList rows = m_selection->selectedIndexes();
    QStringList rowNames;
    for (const QModelIndex& row : rows)
        rowNames.append(row.data(TreeModel::SpriteNameRole).toString());
    rowNames.sort();
    QCOMPARE(rowNames, QStringList({QStringLiteral("a.png"), QStringLiteral("sub/d.png")}));
    QVERIFY(treeView->isExpanded(sub->index()));

    // A new result keeps the selection of the sprites still in it.
    m_global->settings()->setShapePadding(3);
    // Changing the padding starts a new run without a call to refreshSheet(). The run ends in the
    // event loop, so a spy made after the change still sees it become idle.
    QSignalSpy idle(m_global, &Global::idle);
    QVERIFY(idle.wait(20000));
    selected = scene->selectedSpriteNames();
    selected.sort();
    QCOMPARE(selected, QStringList({QStringLiteral("a.png"), QStringLiteral("sub/d.png")}));
    rowNames.clear();
    for (const QModelIndex& row : m_selection->selectedIndexes())
        rowNames.append(row.data(TreeModel::SpriteNameRole).toString());
    rowNames.sort();
    QCOMPARE(rowNames, selected); // and the tree still shows the same
}

void TestSheetPreview::dropOnTheSheetAddsLocalFiles()
{
    QSignalSpy added(m_view->sheetScene(), &SpriteSheetScene::addFiles);
    QMimeData data;
    const QString first = m_dir.filePath(QStringLiteral("x.png"));
    const QString second = m_dir.filePath(QStringLiteral("y.png"));
    // The web address in the middle must be left out, with the two local files kept in order and
    // reported in one signal. Neither file exists on disk, so the scene passes on paths without
    // looking for them.
    data.setUrls({QUrl::fromLocalFile(first), QUrl(QStringLiteral("https://example.org/z.png")),
                  QUrl::fromLocalFile(second)});
    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setMimeData(&data);
    drop.setProposedAction(Qt::CopyAction);
    QApplication::sendEvent(m_view->sheetScene(), &drop);
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().first().toStringList(), QStringList({first, second}));

    QMimeData text;
    // The text is a valid local path, but it is not offered as a URL, so the drop adds nothing and
    // the count stays at 1.
    text.setText(first);
    QGraphicsSceneDragDropEvent textDrop(QEvent::GraphicsSceneDrop);
    textDrop.setMimeData(&text);
    QApplication::sendEvent(m_view->sheetScene(), &textDrop);
    QCOMPARE(added.count(), 1);
}

void TestSheetPreview::deleteKeyRemovesFileListEntries()
{
    runPreview();
    SpriteSheetScene* scene = m_view->sheetScene();

    // A sprite of a smart folder stays, and the user is told why.
    scene->shapeForName(QStringLiteral("b.png"))->setSelected(true);
    // This has to come before the key, because sendKeyRelease() does not return while a message
    // box is open.
    watchForMessageBox();
    sendKeyRelease(m_view, Qt::Key_Delete);
    QVERIFY(lastMessageBoxText().startsWith(QStringLiteral("Can't remove items|The following item(s)")));
    // The names of the sprites that can't be removed end the message, after an empty line.
    QVERIFY(lastMessageBoxText().endsWith(QStringLiteral("\n\nb.png")));
    QCOMPARE(m_global->settings()->fileList().size(), 2);

    // A file-list entry goes without a word.
    scene->clearSelection();
    scene->shapeForName(QStringLiteral("single.png"))->setSelected(true);
    watchForMessageBox();
    // Backspace is expected to remove entries just as Delete does.
    sendKeyRelease(m_view, Qt::Key_Backspace);
    // A box would have run the timer before the key event returned, so an empty text means that
    // none was shown.
    QVERIFY(lastMessageBoxText().isEmpty());
    QCOMPARE(m_global->settings()->fileList().toStringList(),
             QStringList{m_dir.filePath(QStringLiteral("sprites"))});
}

void TestSheetPreview::zoomButtonsStepThroughLevels_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("expected");
    QTest::newRow("in from 1") << 1.0 << "zoomIn" << 1.5;
    // A zoom between two levels goes to the next level in the direction of the button: 0.33 up to
    // 0.5, and 0.12 further down to 0.1.
    QTest::newRow("in from 0.33") << 0.33 << "zoomIn" << 0.5;
    // At either end of the range, 50 and 0.1, the button leaves the zoom as it is.
    QTest::newRow("in at 50") << 50.0 << "zoomIn" << 50.0;
    QTest::newRow("out from 1") << 1.0 << "zoomOut" << 0.75;
    QTest::newRow("out at 0.1") << 0.1 << "zoomOut" << 0.1;
    QTest::newRow("out from 0.12") << 0.12 << "zoomOut" << 0.1;
    QTest::newRow("100 %") << 7.0 << "zoom100" << 1.0;
}

void TestSheetPreview::zoomButtonsStepThroughLevels()
{
    QFETCH(double, start);
    QFETCH(QString, button);
    QFETCH(double, expected);
    // Bar and view are both set to the start value, so the click begins from the same zoom in
    // each.
    m_zoomBar->setZoom(start);
    m_view->zoomTo(start);
    m_zoomBar->findChild<QToolButton*>(button)->click();
    QCOMPARE(m_zoomBar->zoom(), expected);
    QCOMPARE(m_view->zoom(), expected);
    QCOMPARE(m_view->transform().m11(), expected);
    // The slider counts in whole percent, so a zoom of 1.5 stands at 150.
    QCOMPARE(m_zoomBar->findChild<GSlider*>(QStringLiteral("zoomSlider"))->value(), int(expected * 100));
}

void TestSheetPreview::zoomFieldAndSliderFollowEachOther()
{
    auto* field = m_zoomBar->findChild<GDoubleSpinBox*>(QStringLiteral("zoomValue"));
    auto* slider = m_zoomBar->findChild<GSlider*>(QStringLiteral("zoomSlider"));
    QSignalSpy chosen(m_zoomBar, &ZoomWidget::zoomScaleChanged);

    field->setValue(2.5);
    QCOMPARE(slider->value(), 250);
    QCOMPARE(m_view->zoom(), 2.5);

    // The handle is held, moved and let go, as with the mouse. Position 333 becomes a zoom of
    // 3.33.
    slider->setSliderDown(true); // a drag
    slider->setSliderPosition(333);
    slider->setSliderDown(false);
    QCOMPARE(field->value(), 3.33);
    QCOMPARE(m_view->zoom(), 3.33);
    // One signal came from the field and one from the whole drag. Setting the slider from the
    // field, or the field from the slider, must not add another.
    QCOMPARE(chosen.count(), 2);

    field->setValue(0.0); // the field has a floor: the view never gets a scale of zero
    QCOMPARE(field->value(), 0.1);
    QCOMPARE(m_view->zoom(), 0.1);
}

void TestSheetPreview::fitShowsTheWholeSheetAndEmptyResultResetsZoom()
{
    runPreview();
    QVERIFY(m_view->dropHint()->isHidden());
    // The view is made small so that the sheet has to be scaled down to fit, and the events are
    // processed to let the new size take effect before the button is clicked.
    m_view->resize(200, 150);
    QApplication::processEvents();
    m_zoomBar->findChild<QToolButton*>(QStringLiteral("zoomFit"))->click();
    const double fit = m_view->fitFactor();
    // Staying strictly inside the range shows that the factor was worked out from the sizes and is
    // not just the zoom's lower limit or the plain 100 %.
    QVERIFY(fit > 0.1 && fit < 1.0);
    QCOMPARE(m_zoomBar->zoom(), fit);
    QCOMPARE(m_view->zoom(), fit);
    // The visible area is turned back into scene coordinates and must cover the whole scene. One
    // unit is allowed for rounding to whole pixels.
    const QRectF shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    QVERIFY2(shown.width() >= m_view->sceneRect().width() - 1 && shown.height() >= m_view->sceneRect().height() - 1,
             "the whole sheet is in view");

    // Emptying the file list starts a run of its own, which ends with an empty result. That result
    // sets the view back to 1.0 and brings back the drop hint.
    m_global->settings()->setFileList(GFileNameList());
    QSignalSpy idle(m_global, &Global::idle);
    QVERIFY(idle.wait(20000));
    QVERIFY(m_global->lastResult().isEmpty());
    QCOMPARE(m_view->zoom(), 1.0);
    QCOMPARE(m_zoomBar->zoom(), 1.0); // the zoom bar follows the view
    QVERIFY(!m_view->dropHint()->isHidden());
}

ATLASMITH_APP_TEST_MAIN(TestSheetPreview)

#include "tst_sheetpreview.moc"
