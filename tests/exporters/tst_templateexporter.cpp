// Rendering templates: the variables and lookups a template sees, escaping, the order of
// allSprites, errors, several outputs, and what an exporter directory may not do.
#include "packer/sprites/Sprite.h"
#include "TemplateExporterFixture.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"
#include "exporters/template/DataExporterGeneric.h"
#include "exporters/template/TemplateLookups.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/grantlee_version.h>
#include <grantlee/outputstream.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace TemplateExporterFixture;

namespace {

// A sprite with a transparent border, processed with trimming and one pixel of extrusion.
PackedSprite trimmedSprite(const QString& name, const QString& sourceFile, int index)
{
    // The opaque part is 6 x 4 at (5, 3), which leaves 5 transparent columns on each side, 3 rows
    // above and 5 below. The uneven rows keep the source offset from being the same in every
    // direction.
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, so the image is free again when it
    // is handed on.
    QPainter(&image).fillRect(5, 3, 6, 4, Qt::red);
    FileData file(sourceFile);
    // The source file must exist by now, since the template test later expects its size and times
    // from this object.
    file.update();
    Sprite sprite(name, file);
    sprite.setInputImage(GCachedImage(image));
    Settings settings;
    settings.globalSpriteSettings()->setTrimMode(SpriteSettings::Trim);
    settings.globalSpriteSettings()->setExtrude(1);
    sprite.update(&settings);
    PackedSprite packed(name, index);
    // Must follow sprite.update(), because the packed sprite takes over the results of trimming
    // and extrusion.
    packed.setFromSprite(sprite, 0);
    return packed;
}

// Makes a sprite without any image. Name, index and layout size are all that the ordering tests
// look at.
PackedSprite spriteOfLayoutSize(const QString& name, int index, const QSize& size)
{
    PackedSprite sprite(name, index);
    sprite.setLayoutSize(size);
    sprite.setPosition(0, 0);
    return sprite;
}

// Writes a rectangle in the comma-separated form that the template in spriteLookups produces.
QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

// The tests share one directory and one Settings object, but each exporter they make through
// exporterWith() gets a numbered folder, format name and data file, so that no output is mistaken
// for another's.
class TestTemplateExporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void spriteLookups();
    void pointLookup();
    void contextVariables();
    void allSpritesOrder_data();
    void allSpritesOrder();
    void errors_data();
    void errors();
    void severalTemplatesWriteFilesOfTheirOwn();
    void failedWriteKeepsThePreviousFiles();
    void exporterDirectoryLoadsNoPlugins();

private:
    // An exporter whose template data.txt is text; its data file is out/<tag>.txt.
    QString render(const QByteArray& text, const PackedTexture& texture, const QString& key = QString());
    // Makes a new exporter on each call and moves dataFile() on to its output.
    std::unique_ptr<DataExporterGeneric> exporterWith(const QByteArray& templateText);
    // Follows m_count, so it names the output of the exporter made last. Read it after
    // exporterWith(), never before.
    QString dataFile() const { return m_dir.filePath(QStringLiteral("out/%1.txt").arg(m_count)); }

    QTemporaryDir m_dir;
    // Changes made by one test are still there in the next, so a test must set the values it
    // depends on.
    Settings m_settings;
    // Raised before use, so the first exporter is exporter1 with the format t1 and the file
    // out/1.txt.
    int m_count = 0;
};

void TestTemplateExporter::initTestCase()
{
    registerSettingsClasses();
    // The exporter doesn't create folders: the "folder missing" row of errors_data shows that
    // writing then fails.
    QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
    // The double suffix matters to contextVariables, which expects only the last part to be
    // dropped from the trimmed name.
    m_settings.setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.pvr.ccz"))));
}

std::unique_ptr<DataExporterGeneric> TestTemplateExporter::exporterWith(const QByteArray& templateText)
{
    ++m_count;
    const QString directory = m_dir.filePath(QStringLiteral("exporter%1").arg(m_count));
    // The directory is filled before the exporter is made on it.
    makeExporter(directory, description(QStringLiteral("t%1").arg(m_count)), templateText);
    auto exporter = std::make_unique<DataExporterGeneric>(directory);
    exporter->setFileName(dataFile());
    return exporter;
}

// Runs the whole path from template text to file and reads the file back. Input and key must be
// set before write(). An Error thrown there is not caught, so this helper suits only templates
// that are expected to work.
QString TestTemplateExporter::render(const QByteArray& text, const PackedTexture& texture, const QString& key)
{
    const auto exporter = exporterWith(text);
    exporter->setInput(&m_settings, texture);
    exporter->setSmartUpdateKey(key);
    exporter->write();
    return QString::fromUtf8(readFile(dataFile()));
}

// Puts each value a template can ask of a sprite next to the C++ getter it should agree with. The
// sprite is trimmed, extruded and rotated at once, so that lookups which agree for a plain sprite
// give different numbers.
void TestTemplateExporter::spriteLookups()
{
    // The ampersand shows whether a name was escaped: the template prints it once with escaping
    // and once without.
    const QString source = m_dir.filePath(QStringLiteral("hero&co.png"));
    // Five bytes, which is the file size expected in the rendered text.
    writeFile(source, "12345");
    PackedSprite sprite = trimmedSprite(QStringLiteral("hero&co.png"), source, 1);
    sprite.setPosition(4, 6);
    sprite.setRotated(true);
    // Relative rectangles are fractions of the sheet, so the sprite itself has to know the sheet's
    // size.
    sprite.setTextureSize(QSize(64, 32));
    sprite.addAlias(PackedSprite(QStringLiteral("b.png"), 2));
    sprite.addAlias(PackedSprite(QStringLiteral("c.png"), 3));
    PackedTexture texture;
    texture.setSize(QSize(64, 32));
    texture.addSprite(sprite);
    // Guards the test data: without trimming, an offset and a margin, several lookups would return
    // equal values and a mix-up between them would pass.
    QVERIFY(sprite.isTrimmed() && sprite.sourceOffset() != QPoint(0, 0) && sprite.margin() == 1);

    // The final brackets hold three unknown names, one on the sprite, one on a size and one on the
    // file data. Each must render as nothing, without an error.
    const QString text = render("{% for s in sprites %}"
                                "{{ s.fullName }}|{% autoescape off %}{{ s.fullName }}{% endautoescape %}|{{ s.trimmedName }}\n"
                                "{{ s.size.width }}x{{ s.size.height }} {{ s.untrimmedSize.width }}x{{ s.untrimmedSize.height }}\n"
                                "{{ s.frameRectWithoutRotation.x }},{{ s.frameRectWithoutRotation.y }},{{ s.frameRectWithoutRotation.width }},"
                                "{{ s.frameRectWithoutRotation.height }} {{ s.frameRect.x }},{{ s.frameRect.y }},{{ s.frameRect.width }},"
                                "{{ s.frameRect.height }} {{ s.sourceRect.x }},{{ s.sourceRect.y }},{{ s.sourceRect.width }},{{ s.sourceRect.height }}\n"
                                "{{ s.frameRectRel.x }},{{ s.frameRectRel.y }},{{ s.frameRectRel.width }},{{ s.frameRectRel.height }}\n"
                                "{{ s.rotated }} {{ s.trimmed }} {{ s.cornerOffset.x }},{{ s.cornerOffset.y }}\n"
                                "{% autoescape off %}{{ s.fileData.absoluteFileName }}{% endautoescape %} {{ s.fileData.fileSize }} "
                                "{{ s.fileData.lastModified }} {{ s.fileData.created }}\n"
                                "{% for a in s.aliasList %}{{ a.fullName }} {% endfor %}[{{ s.unknown }}{{ s.size.depth }}{{ s.fileData.owner }}]"
                                "{% endfor %}",
                                texture);

    const FileData file = sprite.fileData();
    // The relative frame is the turned one without its margin. At position (4, 6) with a margin of
    // 1 it starts at (5, 7), and the 6 x 4 content is 4 x 6 after turning. On a 64 x 32 sheet that
    // gives 5/64 = 0.078125, 7/32 = 0.21875, 4/64 = 0.0625 and 6/32 = 0.1875. The path is filled
    // in by the last call, so a percent sign in it can't be taken for a place marker.
    const QString expected = QStringLiteral("hero&amp;co.png|hero&co.png|hero&amp;co\n"
                                            "%1x%2 %3x%4\n"
                                            "%5 %6 %7\n"
                                            "0.078125,0.21875,0.0625,0.1875\n"
                                            "true true %8,%9\n"
                                            "%10 5 %11 %12\n"
                                            "b.png c.png []")
                                 .arg(sprite.packedSize().width())
                                 .arg(sprite.packedSize().height())
                                 .arg(sprite.size().width())
                                 .arg(sprite.size().height())
                                 .arg(rectText(sprite.frame()), rectText(sprite.rotatedFrame()), rectText(sprite.sourceRect()))
                                 .arg(sprite.sourceOffset().x())
                                 .arg(sprite.sourceOffset().y())
                                 .arg(source, file.lastModified().toString(Qt::ISODateWithMs), file.created().toString(Qt::ISODateWithMs));
    QCOMPARE(text, expected);
}

// Renders with a bare Grantlee engine and no exporter, to test the point type alone.
void TestTemplateExporter::pointLookup()
{
    // Grantlee can't look inside a QPointF by itself, so the lookups must be registered before
    // rendering.
    registerTemplateLookups();
    Grantlee::Engine engine;
    const Grantlee::Template compiled = engine.newTemplate(QStringLiteral("{{ p.x }};{{ p.y }};{{ p.z }}"), QStringLiteral("p"));
    QString text;
    QTextStream stream(&text);
    Grantlee::OutputStream output(&stream);
    // The fractions show that the coordinates aren't rounded to whole numbers. The unknown p.z
    // leaves nothing after the last semicolon.
    Grantlee::Context context({{QStringLiteral("p"), QPointF(1.5, -2.25)}});
    compiled->render(&output, &context);
    stream.flush();
    QCOMPARE(text, QStringLiteral("1.5;-2.25;"));
}

// Shows the difference between the two lists: sprites holds what is placed on the sheet, while
// allSprites also holds the aliases and is sorted. The alias a.png thus appears only in the second
// list, and in front of its own sprite b.png.
void TestTemplateExporter::contextVariables()
{
    PackedTexture texture;
    texture.setSize(QSize(128, 64));
    PackedSprite first = spriteOfLayoutSize(QStringLiteral("b.png"), 10, QSize(4, 4));
    first.addAlias(PackedSprite(QStringLiteral("a.png"), 11));
    texture.addSprite(first);
    texture.addSprite(spriteOfLayoutSize(QStringLiteral("c.png"), 12, QSize(4, 4)));
    m_settings.setDataFormat(QStringLiteral("custom-format"));

    // Index 2 is past the end and x is no number; both give empty text, which leaves the two
    // slashes at the end of that part.
    const QByteArray text = "{% for s in sprites %}{{ s.fullName }} {% endfor %}| {% for s in allSprites %}{{ s.fullName }} {% endfor %}|"
                            "{{ sprites.0.fullName }}/{{ sprites.1.fullName }}/{{ sprites.2.fullName }}/{{ sprites.x.fullName }}|"
                            "{{ texture.size.width }}x{{ texture.size.height }} {{ texture.trimmedName }} {{ texture.fullName }} "
                            "{{ texture.absoluteFileName }}|{{ smartUpdateKey }}|{{ settings.dataFormat }}";
    const QString expected = QStringLiteral("b.png c.png | a.png b.png c.png |b.png/c.png//|128x64 sheet.pvr sheet.pvr.ccz %1|%2|custom-format");
    const QString textureFile = m_settings.textureFileName().toString();
    // Without a key the variable is still there but empty, so the two bars around it meet.
    QCOMPARE(render(text, texture), expected.arg(textureFile, QString()));
    QCOMPARE(render(text, texture, QStringLiteral("$Atlasmith:SmartUpdate:abc$")), expected.arg(textureFile, QStringLiteral("$Atlasmith:SmartUpdate:abc$")));
}

// With MaxRects the list is sorted by name whatever sortBy says; the row asks for width to prove
// it. The name order is case-sensitive, which puts C before a. Only Basic follows sortBy and
// order.
void TestTemplateExporter::allSpritesOrder_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<int>("sortBy");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("expected");

    // In the texture: b (10 x 40), C (30 x 10), a (20 x 20) with its alias d.
    QTest::newRow("MaxRects: by name") << "MaxRects" << int(AlgorithmBasicSettings::Width) << int(AlgorithmBasicSettings::Descending)
                                       << "C a b d ";
    // Best has no single sort key, so the sprites stay in texture order, with each alias right
    // after its sprite.
    QTest::newRow("Basic best: texture order") << "Basic" << int(AlgorithmBasicSettings::Best) << int(AlgorithmBasicSettings::Descending)
                                               << "b C a d ";
    // The widths are 30 for C, 20 for a and d, and 10 for b.
    QTest::newRow("Basic width descending") << "Basic" << int(AlgorithmBasicSettings::Width) << int(AlgorithmBasicSettings::Descending)
                                            << "C a d b ";
    QTest::newRow("Basic height ascending") << "Basic" << int(AlgorithmBasicSettings::Height) << int(AlgorithmBasicSettings::Ascending)
                                            << "C a d b ";
    // The areas of b (10 * 40), a and d (20 * 20) are all 400. Equal sprites keep their texture
    // order, so the sort must be stable even when descending; C with 300 comes last.
    QTest::newRow("Basic area descending") << "Basic" << int(AlgorithmBasicSettings::Area) << int(AlgorithmBasicSettings::Descending)
                                           << "b a d C ";
    // C has 2 * (30 + 10) = 80, the same as a and d, and so stays ahead of them by texture order;
    // b has 100.
    QTest::newRow("Basic circumference ascending") << "Basic" << int(AlgorithmBasicSettings::Circumference)
                                                   << int(AlgorithmBasicSettings::Ascending) << "C a d b ";
    // The exact reverse of the name order, so the upper-case C is last.
    QTest::newRow("Basic name descending") << "Basic" << int(AlgorithmBasicSettings::Name) << int(AlgorithmBasicSettings::Descending)
                                           << "d b a C ";
}

void TestTemplateExporter::allSpritesOrder()
{
    QFETCH(QString, algorithm);
    QFETCH(int, sortBy);
    QFETCH(int, order);
    QFETCH(QString, expected);

    PackedTexture texture;
    texture.setSize(QSize(64, 64));
    texture.addSprite(spriteOfLayoutSize(QStringLiteral("b"), 1, QSize(10, 40)));
    texture.addSprite(spriteOfLayoutSize(QStringLiteral("C"), 2, QSize(30, 10)));
    PackedSprite a = spriteOfLayoutSize(QStringLiteral("a"), 3, QSize(20, 20));
    // The alias has a layout size of its own, because sorting by size compares it like any other
    // sprite.
    a.addAlias(spriteOfLayoutSize(QStringLiteral("d"), 4, QSize(20, 20)));
    texture.addSprite(a);
    m_settings.algorithmSettings()->setAlgorithmName(algorithm);
    m_settings.algorithmSettings()->basic()->setSortBy(AlgorithmBasicSettings::SortBy(sortBy));
    m_settings.algorithmSettings()->basic()->setOrder(AlgorithmBasicSettings::Order(order));

    QCOMPARE(render("{% for s in allSprites %}{{ s.fullName }} {% endfor %}", texture), expected);
    // The settings are shared, and under MaxRects the sort values left behind by this row have no
    // effect on later tests.
    m_settings.algorithmSettings()->setAlgorithmName(QStringLiteral("MaxRects"));
}

// The two kinds of message tell when a template fails. Bad syntax and unknown tag libraries are
// found while the template is read and name the template; a missing include is found while
// rendering and names the data file. The ends of these messages come from Grantlee itself.
void TestTemplateExporter::errors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("writableFolder");
    QTest::addColumn<QString>("message"); // %1 the data file

    QTest::newRow("syntax") << QByteArray("{% if %}") << true
                            << "Failed to init exporter template data.txt: Not expecting '' in this position in if tag., line 0, data.txt";
    QTest::newRow("unknown tag library") << QByteArray("{% load nothing %}") << true
                                         << "Failed to init exporter template data.txt: Plugin library 'nothing' not found., line 0, data.txt";
    QTest::newRow("include missing") << QByteArray("{% include \"nothing.txt\" %}") << true
                                     << "Failed to write %1: Template not found, nothing.txt";
    // This file really exists one level above the exporter's directory, as errors() puts it there.
    // "Not found" therefore means that the path is refused, not that there is nothing to read.
    QTest::newRow("include outside") << QByteArray("{% include \"../secret.txt\" %}") << true
                                     << "Failed to write %1: Template not found, ../secret.txt";
    // An absolute path is refused as well, and by extends as much as by include.
    QTest::newRow("include absolute") << QByteArray("{% extends \"/etc/hostname\" %}") << true
                                      << "Failed to write %1: Template not found, /etc/hostname";
    // A correct template, so the failure can come only from opening the output. The reason after
    // the colon is the system's own text.
    QTest::newRow("folder missing") << QByteArray("text") << false << "Failed to open %1 for writing: No such file or directory";
}

void TestTemplateExporter::errors()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, writableFolder);
    QFETCH(QString, message);
    // Written next to the exporter folders, which is where ../secret.txt leads from inside one of
    // them.
    writeFile(m_dir.filePath(QStringLiteral("secret.txt")), "secret");
    const auto exporter = exporterWith(text);
    const QString output = writableFolder ? dataFile() : m_dir.filePath(QStringLiteral("missing/folder/out.txt"));
    // Replaces the file name that exporterWith() has already set, which matters for the row with
    // the missing folder.
    exporter->setFileName(output);
    exporter->setInput(&m_settings, PackedTexture());
    try {
        exporter->write();
        QFAIL("the template was written");
    } catch (const Error& error) {
        QCOMPARE(error.code, 19);
        // Rows without a place marker pass through the replacement unchanged.
        QCOMPARE(error.message, message.replace(QStringLiteral("%1"), output));
    }
    // After an error there must be no output at all, not even the part rendered before the
    // failure.
    QVERIFY(!QFile::exists(output));
}

// The template whose extension fits the chosen data file writes to exactly that name; the other
// one writes beside it, with the same base name and its own extension.
void TestTemplateExporter::severalTemplatesWriteFilesOfTheirOwn()
{
    DataExporterGeneric exporter(makeTwoFileExporter(m_dir.filePath(QStringLiteral("several")), QStringLiteral("json"),
                                                     "text {{ texture.size.width }}", "{\"width\": {{ texture.size.width }}}"));
    // The upper-case extension must still match json, and the file keeps the spelling it was
    // given.
    const QString output = m_dir.filePath(QStringLiteral("several/out/sheet.JSON"));
    QDir().mkpath(QFileInfo(output).absolutePath());
    exporter.setFileName(output);
    PackedTexture texture;
    texture.setSize(QSize(32, 16));
    exporter.setInput(&m_settings, texture);
    exporter.write();

    const QString companion = m_dir.filePath(QStringLiteral("several/out/sheet.txt"));
    // The companion comes first in the list although the user named the other file.
    QCOMPARE(exporter.outputFileNames(), (QStringList{companion, output}));
    QCOMPARE(readFile(output), QByteArray("{\"width\": 32}"));
    QCOMPARE(readFile(companion), QByteArray("text 32"));

    // A name without an extension is left as it is for the main file, and the companion gets .txt
    // added to it.
    exporter.setFileName(m_dir.filePath(QStringLiteral("several/out/data")));
    QCOMPARE(exporter.outputFileNames(),
             (QStringList{m_dir.filePath(QStringLiteral("several/out/data.txt")), m_dir.filePath(QStringLiteral("several/out/data"))}));
}

// The first template renders without trouble and the second fails on its include. Both old files
// must survive, so no output may be replaced before every template has been rendered.
void TestTemplateExporter::failedWriteKeepsThePreviousFiles()
{
    DataExporterGeneric exporter(makeTwoFileExporter(m_dir.filePath(QStringLiteral("keep")), QStringLiteral("xml"), "new text",
                                                     "{% include \"gone.xml\" %}"));
    exporter.setFileName(m_dir.filePath(QStringLiteral("keep/sheet.xml")));
    exporter.setInput(&m_settings, PackedTexture());
    // Fills each output in advance, so that a replaced, emptied or deleted file would be noticed
    // below.
    for (const QString& file : exporter.outputFileNames())
        writeFile(file, "old");
    QVERIFY_EXCEPTION_THROWN(exporter.write(), Error);
    for (const QString& file : exporter.outputFileNames())
        QCOMPARE(readFile(file), QByteArray("old"));
}

// A tag library placed in an exporter directory, as a script or as a native plug-in,
// is never loaded: the directory holds templates only.
void TestTemplateExporter::exporterDirectoryLoadsNoPlugins()
{
    // Made before the tag libraries are put in place, because their path is built from its
    // directory. The template is read only in write(), so they are there in time.
    const auto exporter = exporterWith("{% load evil %}{{ 1|evil }}");
    // Grantlee searches a subfolder named after its major and minor version below each plug-in
    // path. The files lie just where they would be found if the exporter directory were such a
    // path.
    const QString plugins = exporter->directory() + QStringLiteral("/grantlee/%1.%2/").arg(GRANTLEE_VERSION_MAJOR).arg(GRANTLEE_VERSION_MINOR);
    // If this script were loaded, the filter would turn the 1 in the template into EVIL and
    // write() would succeed, which ends in the QFAIL below.
    writeFile(plugins + QStringLiteral("evil.qs"),
              "var EvilFilter = function(input) { return \"EVIL\"; };\nEvilFilter.filterName = \"evil\";\nLibrary.addFilter(\"EvilFilter\");\n");
    writeFile(plugins + QStringLiteral("evil.so"), "not a library");
    exporter->setInput(&m_settings, PackedTexture());
    try {
        exporter->write();
        QFAIL("a tag library was loaded from the exporter directory");
    } catch (const Error& error) {
        // The same message as for a library that exists nowhere, so the files in the directory
        // made no difference.
        QCOMPARE(error.message, QStringLiteral("Failed to init exporter template data.txt: Plugin library 'evil' not found., line 0, data.txt"));
    }
}

// Filling a rectangle in a QImage works without a GUI application, so trimmedSprite can paint
// here.
QTEST_GUILESS_MAIN(TestTemplateExporter)
#include "tst_templateexporter.moc"
