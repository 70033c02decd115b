// The texture-format table: extensions, filters, exchanging extensions and writer choice.
#include "exporters/textures/ImageExporterPng.h"
#include "exporters/textures/ImageExporterPvr.h"
#include "exporters/textures/ImageExporterUniversal.h"
#include "exporters/textures/TextureFormats.h"

#include <QtTest>

class TestTextureFormats : public QObject
{
    Q_OBJECT

private slots:
    void extensionsAndWriters_data();
    void extensionsAndWriters();
    void unknownFormat();
    void replaceTextureExtension_data();
    void replaceTextureExtension();
    void pvrtcFormats();
    void writerFileNames();
};

void TestTextureFormats::extensionsAndWriters_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<uint>("pngLevel");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("writer");
    QTest::newRow("png") << int(SettingsBase::png) << 0u << "png" << "png";
    QTest::newRow("png optimised") << int(SettingsBase::png) << 3u << "png" << "universal";
    QTest::newRow("pvr2") << int(SettingsBase::pvr2) << 3u << "pvr" << "pvr";
    QTest::newRow("pvr2gz") << int(SettingsBase::pvr2gz) << 0u << "pvr.gz" << "pvr";
    QTest::newRow("pvr2ccz") << int(SettingsBase::pvr2ccz) << 0u << "pvr.ccz" << "pvr";
    QTest::newRow("jpg") << int(SettingsBase::jpg) << 3u << "jpg" << "png";
    QTest::newRow("bmp") << int(SettingsBase::bmp) << 0u << "bmp" << "png";
    QTest::newRow("tga") << int(SettingsBase::tga) << 0u << "tga" << "universal";
    QTest::newRow("tiff") << int(SettingsBase::tiff) << 3u << "tiff" << "png";
    QTest::newRow("pkm") << int(SettingsBase::pkm) << 0u << "pkm" << "universal";
    QTest::newRow("ppm_ascii") << int(SettingsBase::ppm_ascii) << 0u << "ppm" << "universal";
    QTest::newRow("ppm_binary") << int(SettingsBase::ppm_binary) << 0u << "ppm" << "universal";
}

void TestTextureFormats::extensionsAndWriters()
{
    QFETCH(int, format);
    QFETCH(uint, pngLevel);
    QFETCH(QString, extension);
    QFETCH(QString, writer);
    const auto textureFormat = SettingsBase::TextureFormat(format);
    QCOMPARE(textureFormatExtension(textureFormat), extension);
    QCOMPARE(textureFormatFilter(textureFormat), QStringLiteral("Image format (*.%1)").arg(extension));
    const std::unique_ptr<ImageExporter> created = createTextureWriter(textureFormat, pngLevel);
    QVERIFY(created);
    const QString kind = dynamic_cast<ImageExporterPng*>(created.get())    ? QStringLiteral("png")
        : dynamic_cast<ImageExporterPvr*>(created.get())                   ? QStringLiteral("pvr")
        : dynamic_cast<ImageExporterUniversal*>(created.get())             ? QStringLiteral("universal")
                                                                           : QString();
    QCOMPARE(kind, writer);
}

void TestTextureFormats::unknownFormat()
{
    const auto unknown = SettingsBase::TextureFormat(11);
    QCOMPARE(textureFormatExtension(unknown), QString());
    QCOMPARE(textureFormatFilter(unknown), QStringLiteral("Image format (*.)"));
    QVERIFY(!createTextureWriter(unknown, 0));
}

void TestTextureFormats::replaceTextureExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper case to ccz") << "sheet.PNG" << int(SettingsBase::pvr2ccz) << "sheet.pvr.ccz";
    QTest::newRow("gz to png") << "sheet.pvr.gz" << int(SettingsBase::png) << "sheet.png";
    QTest::newRow("no extension") << "sheet" << int(SettingsBase::tga) << "sheet.tga";
    QTest::newRow("ccz to jpg") << "x.pvr.ccz" << int(SettingsBase::jpg) << "x.jpg";
    QTest::newRow("wildcard dot") << "x.pvrXccz" << int(SettingsBase::jpg) << "x.jpg";
    QTest::newRow("png then jpg removed") << "sheet.jpg.png" << int(SettingsBase::bmp) << "sheet.bmp";
    QTest::newRow("jpg after png kept png") << "sheet.png.jpg" << int(SettingsBase::bmp) << "sheet.png.bmp";
    QTest::newRow("foreign extension kept") << "dir.v2/sheet.webp" << int(SettingsBase::ppm_ascii) << "dir.v2/sheet.webp.ppm";
    QTest::newRow("only at the end") << "png.sheet" << int(SettingsBase::tiff) << "png.sheet.tiff";
    QTest::newRow("empty") << "" << int(SettingsBase::png) << "";
}

void TestTextureFormats::replaceTextureExtension()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(::replaceTextureExtension(name, SettingsBase::TextureFormat(format)), expected);
}

void TestTextureFormats::pvrtcFormats()
{
    QList<int> pvrtc;
    for (int format = 0; format <= SettingsBase::ETC1 + 1; ++format) {
        if (isPvrtcFormat(SettingsBase::OutputFormat(format)))
            pvrtc.append(format);
    }
    QCOMPARE(pvrtc, QList<int>({SettingsBase::PVRTC2, SettingsBase::PVRTC4, SettingsBase::PVRTC2_NOALPHA, SettingsBase::PVRTC4_NOALPHA}));
}

void TestTextureFormats::writerFileNames()
{
    ImageExporterPng png;
    ImageExporterUniversal universal;
    ImageExporterPvr pvr;
    QCOMPARE(png.fileName(), QStringLiteral("out.png"));
    QCOMPARE(universal.fileName(), QStringLiteral("out.png"));
    QCOMPARE(pvr.fileName(), QStringLiteral("out.pvr"));
    pvr.setFileName(QStringLiteral("/tmp/sheet.pvr.ccz"));
    QCOMPARE(pvr.fileName(), QStringLiteral("/tmp/sheet.pvr.ccz"));
    pvr.setFileName(QString());
    QCOMPARE(pvr.fileName(), QStringLiteral("out.pvr"));
}

QTEST_GUILESS_MAIN(TestTextureFormats)
#include "tst_textureformats.moc"
