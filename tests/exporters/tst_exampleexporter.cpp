// The sample exporter shipped in examples/exporters: found by the scan, chosen by its
// name, and publishing a sheet packed by the engine as valid JSON.
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "packer/PackerCore.h"
#include "settings/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// initTestCase() scans the sample into the singleton registry once, and both tests then look it up
// there by name.
class TestExampleExporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void isFoundAndSelectedByName();
    void publishesAPackedSheet();

private:
    QString image(const QString& name, const QSize& size, QColor colour);
    QTemporaryDir m_dir;
};

void TestExampleExporter::initTestCase()
{
    registerSettingsClasses();
    DataExporterRegistry::installAsDataFormatCatalog();
    int errors = 0;
    const QDir examples(QStringLiteral(ATLASMITH_TEST_DATA "/../../examples/exporters"));
    // Without this check a wrong path could pass unnoticed, since the test only counts the
    // messages of the scan.
    QVERIFY(examples.exists());
    // The severity is ignored on purpose of the count: each message raises it, so even a mild one
    // about the samples fails the test.
    DataExporterRegistry::instance().scanDirectory(examples, [&errors](DataExporterRegistry::ScanSeverity, const QString& message) {
        qWarning() << message;
        ++errors;
    });
    QCOMPARE(errors, 0);
}

QString TestExampleExporter::image(const QString& name, const QSize& size, QColor colour)
{
    const QString path = m_dir.filePath(QStringLiteral("sprites/") + name);
    // The name may contain folders, so the parent of the final path is created, not just the
    // sprites folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    picture.save(path, "PNG");
    return path;
}

void TestExampleExporter::isFoundAndSelectedByName()
{
    const DataExporter* exporter = DataExporterRegistry::instance().exporter(QStringLiteral("example-json"));
    QVERIFY(exporter);
    // The alias must lead to the very same object as the id; the pointers are compared, not the
    // contents.
    QCOMPARE(DataExporterRegistry::instance().exporter(QStringLiteral("json-template")), exporter);
    QCOMPARE(exporter->displayName(), QStringLiteral("Example JSON (template)"));
    QCOMPARE(exporter->defaultFileName(), QStringLiteral("out.json"));
    Settings settings;
    settings.selectDataFormat(QStringLiteral("example-json"));
    QCOMPARE(settings.dataFormat(), QStringLiteral("example-json"));
}

void TestExampleExporter::publishesAPackedSheet()
{
    Settings settings;
    settings.selectDataFormat(QStringLiteral("example-json"));
    settings.setAllowRotation(true);
    // With trimming off, the images take part at their full size.
    settings.globalSpriteSettings()->setTrimMode(SpriteSettings::None);
    settings.setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.png"))));
    settings.setDataFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.json"))));
    // same.png has the size and colour of a&b.png, which makes it a candidate for an alias, yet it
    // must still appear under its own name in the output. The ampersand and the quote test the
    // escaping of names.
    settings.setFileList(GFileNameList(QStringList{image(QStringLiteral("a&b.png"), QSize(40, 8), Qt::red),
                                                   image(QStringLiteral("quote\"d.png"), QSize(8, 30), Qt::green),
                                                   image(QStringLiteral("tall.png"), QSize(12, 36), Qt::blue),
                                                   image(QStringLiteral("same.png"), QSize(40, 8), Qt::red)}));
    QDir().mkpath(m_dir.filePath(QStringLiteral("out")));

    PackerCore core;
    core.setSettings(&settings);
    // The stages are run by hand and build on each other: the images are loaded before the sprites
    // are synced, and the aliases are collected before pack() so that it can take them into
    // account.
    core.checkFiles(false);
    core.model()->load();
    core.syncSprites();
    core.collectAliases();
    const PackedResult result = core.pack(nullptr, 1);
    QVERIFY(result.allPacked());
    const PackedTexture texture = result.textures().first();

    // The writer needs its file name, its input and the key before write() is called.
    const std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(settings.dataFormat());
    writer->setFileName(settings.dataFileName());
    writer->setInput(&settings, texture);
    writer->setSmartUpdateKey(QStringLiteral("$Atlasmith:SmartUpdate:0123$"));
    writer->write();

    QFile file(settings.dataFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonParseError parseError;
    // After a parse error object() is simply empty, so reading it first does no harm; the next
    // line reports the error before the data is used.
    const QJsonObject data = QJsonDocument::fromJson(file.readAll(), &parseError).object();
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    const QJsonObject frames = data.value(QStringLiteral("frames")).toObject();
    // QJsonObject::keys() is sorted, so this list is alphabetical and says nothing about the order
    // in the file. It also pins the number of frames to four, the duplicate image included.
    QCOMPARE(frames.keys(), (QStringList{"a&b", "quote\"d", "same", "tall"}));
    for (const PackedSprite& sprite : texture.allSprites()) {
        const QJsonObject entry = frames.value(sprite.trimmedName()).toObject();
        const QJsonObject frame = entry.value(QStringLiteral("frame")).toObject();
        const QRect area = sprite.rotatedFrame();
        // toInt() gives 0 for a missing field, so a frame without its width or height fails here
        // too.
        QCOMPARE(QRect(frame.value("x").toInt(), frame.value("y").toInt(), frame.value("w").toInt(), frame.value("h").toInt()), area);
        QCOMPARE(entry.value(QStringLiteral("rotated")).toBool(), sprite.isRotated());
        QCOMPARE(entry.value(QStringLiteral("trimmed")).toBool(), sprite.isTrimmed());
        // The third UV value is the width as a fraction of the sheet: 40 pixels in a sheet 64 wide
        // would be 0.625. QCOMPARE allows doubles only a tiny relative difference, so the template
        // has to print enough digits.
        QCOMPARE(entry.value(QStringLiteral("uv")).toArray().at(2).toDouble(), double(area.width()) / texture.size().width());
    }
    const QJsonObject meta = data.value(QStringLiteral("meta")).toObject();
    // Just the file name is expected, without the "out" folder of the texture path.
    QCOMPARE(meta.value(QStringLiteral("image")).toString(), QStringLiteral("sheet.png"));
    QCOMPARE(meta.value(QStringLiteral("size")).toObject().value("w").toInt(), texture.size().width());
    QCOMPARE(meta.value(QStringLiteral("smartupdate")).toString(), QStringLiteral("$Atlasmith:SmartUpdate:0123$"));
}

QTEST_GUILESS_MAIN(TestExampleExporter)
#include "tst_exampleexporter.moc"
