// Composing the sheet: exact copies of the packed sprites, background, resolution and
// alpha bleeding.
#include "packer/layout/LayoutSearch.h"
#include "TextureTestSupport.h"
#include "settings/core/Error.h"
#include "settings/DataFormatCatalog.h"
#include "settings/Settings.h"
#include "exporters/textures/ImageExporter.h"

#include <QtTest>

#include <cstring>

using namespace TextureTestSupport;

namespace {

// "cw" turns rotated sprites clockwise, "ccw" counter-clockwise.
class RotationFormats : public DataFormatCatalog
{
public:
    // The capabilities are filled in before the name is looked up, so an unknown name gets
    // direction 0 along with the result false.
    bool find(const QString& name, DataFormatCapabilities* capabilities) const override
    {
        // 0 means clockwise and 1 counter-clockwise, the same coding that turnedAsPlaced reads
        // from a placed sprite.
        capabilities->rotationDirection = name == QLatin1String("ccw") ? 1 : 0;
        return ids().contains(name);
    }
    QStringList ids() const override { return {QStringLiteral("cw"), QStringLiteral("ccw")}; }
};

// A sprite image with a transparent frame that trimming cuts away.
QImage framedNoise(const QSize& size, quint32 seed)
{
    // The extra 6 columns and 4 rows make a border of 3 on the left and right and 2 above and
    // below. A noise image of 8 x 30 thus becomes 14 x 34.
    QImage image(size + QSize(6, 4), QImage::Format_ARGB32);
    image.fill(0);
    const QImage noise = noiseImage(size, seed);
    // Rows are copied one at a time because the two images differ in width. The copy counts four
    // bytes for each pixel, so noiseImage has to deliver a 32-bit format.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(image.scanLine(y + 2) + 3 * sizeof(QRgb), noise.constScanLine(y), size_t(size.width()) * sizeof(QRgb));
    return image;
}

// Independent of the library's rotation: Qt's 90 degree turns move pixels unchanged.
QImage turnedAsPlaced(const QImage& image, bool rotated, int direction)
{
    if (!rotated)
        return image;
    // With y pointing down, a positive angle turns clockwise in Qt. Width and height change
    // places, which callers must allow for when they work out the area covered.
    return image.transformed(QTransform().rotate(direction == 0 ? 90 : -90));
}

} // namespace

class TestSheetComposition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void placedPixelsEqualProcessedPixels_data();
    void placedPixelsEqualProcessedPixels();
    void emptyTextureIsRefused_data();
    void emptyTextureIsRefused();
    void background_data();
    void background();
    void resolutionFromDpi_data();
    void resolutionFromDpi();
    void alphaBleeding();
    void spritesOutsideTheSheetAreClipped();

private:
    // A member and not a local variable, so that the pointer given to install() stays valid while
    // the tests run.
    RotationFormats m_formats;
};

void TestSheetComposition::initTestCase()
{
    registerSettingsClasses();
    // Has to happen before a test picks cw or ccw as its data format, since these two names are
    // known only to this catalog.
    DataFormatCatalog::install(&m_formats);
}

void TestSheetComposition::placedPixelsEqualProcessedPixels_data()
{
    QTest::addColumn<QString>("dataFormat");
    QTest::newRow("clockwise") << "cw";
    QTest::newRow("counter-clockwise") << "ccw";
}

// Takes sprites through trimming, extrusion, layout and composition, then compares each area of
// the sheet with the pixels the sprite had before placement. Any blending, scaling or shift by one
// pixel would show.
void TestSheetComposition::placedPixelsEqualProcessedPixels()
{
    QFETCH(QString, dataFormat);
    Settings settings;
    settings.setDataFormat(dataFormat);
    settings.setAllowRotation(true);
    settings.setBackgroundColor(0x00000000);
    settings.setShapePadding(1);
    settings.globalSpriteSettings()->setTrimMode(SpriteSettings::Trim);
    settings.globalSpriteSettings()->setExtrude(1);

    QList<Sprite> sprites;
    for (int i = 0; i < 24; ++i) {
        // Mixes tall and wide shapes so that turning pays off in the layout: sprite 0 is 40 x 5,
        // sprite 1 is 8 x 30 and sprite 23 is 30 x 8.
        const QSize size = i % 2 ? QSize(7 + i, 31 - i) : QSize(40 - i, 5 + i % 5);
        Sprite sprite(QStringLiteral("s%1.png").arg(i), FileData(QStringLiteral("/sprites/s%1.png").arg(i)));
        // Each sprite gets a seed of its own, so that two sprites swapped on the sheet can't pass
        // for each other.
        sprite.setInputImage(GCachedImage(framedNoise(size, quint32(i + 1))));
        // The update must come before the layout: it makes the trimmed and extruded pixels that
        // are later read back through processedPixels().
        sprite.update(&settings);
        sprites.append(sprite);
    }
    LayoutSearch search;
    const PackedResult result = search.layout(&settings, sprites, sprites, 1, nullptr);
    QVERIFY(result.allPacked());
    const PackedTexture texture = result.textures().first();
    // Without a turned sprite the two data rows would test the same thing, and a wrong direction
    // would go unnoticed.
    QVERIFY2(texture.rotatedCount() > 0, "the layout should turn some sprites");

    const QImage sheet = ImageExporter::prepareImage(&settings, texture);
    QCOMPARE(sheet.size(), texture.size());
    QCOMPARE(sheet.format(), QImage::Format_ARGB32);
    // A placed sprite's index holds the serial of its source sprite, not its position in the list,
    // hence the lookup by serial.
    const QHash<int, Sprite> bySerial = [&sprites] {
        QHash<int, Sprite> map;
        for (const Sprite& sprite : sprites)
            map.insert(sprite.serial(), sprite);
        return map;
    }();
    QRegion covered;
    for (const PackedSprite& placed : texture.sprites()) {
        // Both sides need the same format, as QImage treats images of different formats as unequal
        // even if they look alike.
        const QImage processed = bySerial.value(placed.index()).processedPixels().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = turnedAsPlaced(processed, placed.isRotated(), placed.rotationDirection());
        // The size is taken after turning, so a processed sprite of 10 x 4 that is placed rotated
        // covers 4 x 10 pixels.
        const QRect area(placed.position(), expected.size());
        QVERIFY2(sheet.copy(area) == expected, qPrintable(placed.name()));
        covered += area;
    }
    // The rest of the sheet, padding included, must still be the transparent background; a sprite
    // that spilled over its area would be caught here.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (!covered.contains(QPoint(x, y)))
                QCOMPARE(sheet.pixel(x, y), QRgb(0));
}

// One zero side is enough for the sheet to count as empty.
void TestSheetComposition::emptyTextureIsRefused_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("nothing packed") << QSize(0, 0);
    QTest::newRow("no height") << QSize(16, 0);
    QTest::newRow("no width") << QSize(0, 16);
}

void TestSheetComposition::emptyTextureIsRefused()
{
    QFETCH(QSize, size);
    Settings settings;
    try {
        ImageExporter::prepareImage(&settings, textureOf(size));
        QFAIL("expected Error 12");
    } catch (const Error& error) {
        QCOMPARE(error.code, 12);
        QCOMPARE(error.message, QStringLiteral("Resulting image is empty."));
    }
}

// Formats without alpha can't show a transparent background and get opaque black in its place, but
// keep an opaque colour. ALPHA ignores the colour altogether.
void TestSheetComposition::background_data()
{
    QTest::addColumn<int>("outputFormat");
    QTest::addColumn<uint>("backgroundColor");
    QTest::addColumn<uint>("expected");
    QTest::newRow("RGBA8888 transparent") << int(SettingsBase::RGBA8888) << 0u << 0u;
    // The value 0x80 is no multiple of 0x11, the step between 4-bit levels. The row therefore also
    // shows that the background isn't rounded to those levels here.
    QTest::newRow("RGBA4444 colour kept") << int(SettingsBase::RGBA4444) << 0x80ff0000u << 0x80ff0000u;
    QTest::newRow("RGB565 black for 0") << int(SettingsBase::RGB565) << 0u << 0xff000000u;
    QTest::newRow("RGB888 black for 0") << int(SettingsBase::RGB888) << 0u << 0xff000000u;
    QTest::newRow("RGB888 colour kept") << int(SettingsBase::RGB888) << 0xff336699u << 0xff336699u;
    QTest::newRow("ALPHA always black") << int(SettingsBase::ALPHA) << 0xff336699u << 0xff000000u;
}

void TestSheetComposition::background()
{
    QFETCH(int, outputFormat);
    QFETCH(uint, backgroundColor);
    QFETCH(uint, expected);
    Settings settings;
    settings.setOutputFormat(SettingsBase::OutputFormat(outputFormat));
    settings.setBackgroundColor(backgroundColor);
    const QImage sprite = noiseImage(QSize(4, 4), 9);
    // The sprite covers columns and rows 1 to 4 of the 8 x 6 sheet, so the corners (0, 0) and (7,
    // 5) are plain background.
    const QImage sheet = ImageExporter::prepareImage(&settings, textureOf(QSize(8, 6), {placedSprite(QStringLiteral("s"), sprite, QPoint(1, 1))}));
    QCOMPARE(sheet.pixel(0, 0), QRgb(expected));
    QCOMPARE(sheet.pixel(7, 5), QRgb(expected));
    QCOMPARE(sheet.pixel(1, 1), sprite.pixel(0, 0));
}

// An inch is 0.0254 metres, so 72 dpi gives 72 / 0.0254 = 2834.6, rounded to 2835. The last row
// would give about 157 thousand million, which doesn't fit an int and is held at INT_MAX.
void TestSheetComposition::resolutionFromDpi_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<int>("dotsPerMetre");
    QTest::newRow("72") << 72u << 2835;
    QTest::newRow("96") << 96u << 3780;
    QTest::newRow("300") << 300u << 11811;
    QTest::newRow("huge is clamped") << 4000000000u << INT_MAX;
}

void TestSheetComposition::resolutionFromDpi()
{
    QFETCH(uint, dpi);
    QFETCH(int, dotsPerMetre);
    Settings settings;
    settings.setDpi(dpi);
    // The resolution must also survive the bleeding step, so both paths are tried.
    for (bool bleed : {false, true}) {
        settings.setReduceBorderArtifacts(bleed);
        const QImage sheet = ImageExporter::prepareImage(&settings, textureOf(QSize(4, 4)));
        QCOMPARE(sheet.dotsPerMeterX(), dotsPerMetre);
        QCOMPARE(sheet.dotsPerMeterY(), dotsPerMetre);
    }
}

// Bleeding gives transparent pixels the colour of the nearby sprite but leaves their alpha at 0,
// so the sheet looks the same until a renderer interpolates across the edge.
void TestSheetComposition::alphaBleeding()
{
    Settings settings;
    settings.setBackgroundColor(0);
    QImage sprite(2, 2, QImage::Format_ARGB32);
    sprite.fill(qRgba(200, 100, 50, 255));
    const PackedTexture texture = textureOf(QSize(8, 8), {placedSprite(QStringLiteral("s"), sprite, QPoint(3, 3))});

    const QImage plain = ImageExporter::prepareImage(&settings, texture);
    QCOMPARE(plain.pixel(2, 3), QRgb(0));

    settings.setReduceBorderArtifacts(true);
    const QImage bled = ImageExporter::prepareImage(&settings, texture);
    QCOMPARE(bled.pixel(2, 3), qRgba(200, 100, 50, 0));
    // The corner is three pixels from the sprite in both directions, so the colour spreads well
    // past the direct neighbours.
    QCOMPARE(bled.pixel(0, 0), qRgba(200, 100, 50, 0));
    QCOMPARE(bled.pixel(3, 3), qRgba(200, 100, 50, 255));

    // The levels of the pixel format apply to the bled colour.
    settings.setOutputFormat(SettingsBase::RGBA4444);
    // With 4 bits a channel moves in steps of 17: 200 becomes 12 * 17 = 204, 100 becomes 6 * 17 =
    // 102 and 50 becomes 3 * 17 = 51.
    const QImage reduced = ImageExporter::prepareImage(&settings, texture);
    QCOMPARE(reduced.pixel(0, 0), qRgba(204, 102, 51, 0));
}

// The sprite would cover columns 5 to 10 and rows -2 to 3. Only columns 5 to 7 and rows 0 to 3 lie
// on the sheet, so sheet pixel (5, 0) shows sprite pixel (0, 2), and (7, 3) shows (2, 5).
void TestSheetComposition::spritesOutsideTheSheetAreClipped()
{
    Settings settings;
    const QImage sprite = noiseImage(QSize(6, 6), 4);
    const QImage sheet = ImageExporter::prepareImage(&settings, textureOf(QSize(8, 8), {placedSprite(QStringLiteral("s"), sprite, QPoint(5, -2))}));
    QCOMPARE(sheet.pixel(5, 0), sprite.pixel(0, 2));
    QCOMPARE(sheet.pixel(7, 3), sprite.pixel(2, 5));
    QCOMPARE(sheet.pixel(4, 0), QRgb(0));
}

// The images are only held and compared in memory, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestSheetComposition)
#include "tst_sheetcomposition.moc"
