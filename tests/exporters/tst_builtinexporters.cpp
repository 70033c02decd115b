// The built-in data formats: their registry entries, the files they write for one small
// sheet (compared with files checked by eye), and the cases each format must get right.
#include "ExportFixture.h"
#include "exporters/ExporterText.h"
#include "exporters/formats/DataExporterCSS.h"
#include "exporters/formats/DataExporterLibGdx.h"
#include "exporters/formats/LibGdxRegion.h"
#include "settings/core/Error.h"
#include "support/TestFiles.h"

#include <QTextCodec>
#include <QtConcurrent>
#include <QtTest>

namespace {

// ATLASMITH_TEST_DATA has to be a string literal, since it is joined to the next one at compile
// time. The closing slash lets file names be appended directly.
const QString goldenFolder = QStringLiteral(ATLASMITH_TEST_DATA "/exporters/golden/");
// Stands in the checked files wherever a writer puts the product's web address, so a change of
// address does not touch them.
const QString addressPlaceholder = QStringLiteral("{product-address}");

// The order matters twice: the registry must list these ids first and in this order, and the kinds
// in unwritableFileIsAnError_data are matched to them by position.
const QStringList ownFormats{"cocos2d", "cocos2d-0.99.4", "cocos2d-original", "corona", "sparrow",
                             "libgdx",  "json",           "unity",            "json-array", "css"};

// The canvas is the size of the untrimmed image, opaque the part of it that is kept, in canvas
// coordinates, and position the place on the sheet. A sprite counts as untrimmed here when opaque
// covers the whole canvas.
PackedSprite placedSprite(const QString& name, const QSize& canvas, const QRect& opaque, const QPoint& position)
{
    PackedSprite sprite(name, 1);
    sprite.setPosition(position);
    sprite.setFromSprite(exportfixture::processedSprite(name, canvas, opaque), 0);
    return sprite;
}

// Sprites are added in list order and nothing is packed: they keep the positions given to them,
// and the sheet is 64x64 whatever it holds. An empty list gives an empty sheet.
PackedTexture textureOf(const QList<PackedSprite>& sprites)
{
    PackedTexture texture;
    texture.setSize(QSize(64, 64));
    for (const PackedSprite& sprite : sprites)
        texture.addSprite(sprite);
    return texture;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a test once for each
// row of the function with the same name plus _data. The folder and the settings are shared by
// these tests, so a test that changes a setting puts it back before its first check, because a
// failed check leaves the function at once.
class TestBuiltInExporters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registryHoldsTheFormatsInOrder();
    void formatsDescribeThemselves_data();
    void formatsDescribeThemselves();
    void writesTheCheckedFiles_data();
    void writesTheCheckedFiles();
    void emptySheet_data();
    void emptySheet();
    void unwritableFileIsAnError_data();
    void unwritableFileIsAnError();
    void textIsUtf8WhateverTheLocale_data();
    void textIsUtf8WhateverTheLocale();
    void writesOfOneFormatRunSideBySide();
    void trimmedSpriteNamesAsKeys_data();
    void trimmedSpriteNamesAsKeys();
    void cocos2dOffsetsOfTrimmedSprites();
    void jsonEscapesEveryControlCharacter_data();
    void jsonEscapesEveryControlCharacter();
    void cssClassNames_data();
    void cssClassNames();
    void cssLinkStatesFollowEachOther();
    void libGdxRegionNames_data();
    void libGdxRegionNames();
    void libGdxPixelFormats_data();
    void libGdxPixelFormats();
    void libGdxRefusesLineBreaksInNames();
    void sparrowAttributesOfTrimmedSprites();

private:
    QByteArray writeFile(const QString& format, const PackedTexture& texture, const QString& smartUpdateKey = QString());

    // Removed with its contents when the test object goes. Nothing may create "missing-folder" in
    // it, as unwritableFileIsAnError relies on its absence.
    QTemporaryDir m_dir;
    // Writers get a plain pointer to this object, so it has to outlive them; the tests keep each
    // writer local to a function.
    std::unique_ptr<Settings> m_settings;
};

// Qt Test calls this once before the first test, so m_settings is set whenever a writer needs it.
void TestBuiltInExporters::initTestCase()
{
    registerSettingsClasses();
    m_settings = exportfixture::fixtureSettings();
}

// Takes the same steps for every format: a new writer, the file name, the input, the key, then
// write(). The file is named after the format, so a second call for the same format replaces the
// first result, and callers work on the returned bytes. An Error from the writer passes through to
// the caller.
QByteArray TestBuiltInExporters::writeFile(const QString& format, const PackedTexture& texture, const QString& smartUpdateKey)
{
    const std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(format);
    const QString fileName = m_dir.filePath(format + QStringLiteral(".out"));
    writer->setFileName(fileName);
    writer->setInput(m_settings.get(), texture);
    writer->setSmartUpdateKey(smartUpdateKey);
    writer->write();
    // The writer is still alive here, so the data must have reached the file by the time write()
    // returns, not when the writer is destroyed.
    return readFile(fileName);
}

void TestBuiltInExporters::registryHoldsTheFormatsInOrder()
{
    const DataExporterRegistry& registry = DataExporterRegistry::instance();
    // Only the beginning of the list is fixed; further exporters may follow the ten built-in ones.
    QCOMPARE(registry.exporterIds().mid(0, ownFormats.size()), ownFormats);
    // Ids are case-sensitive, and an unknown one gives null instead of some default format.
    QCOMPARE(registry.exporter(QStringLiteral("Cocos2d")), nullptr);
    const std::unique_ptr<DataExporter> first = registry.createWriter(QStringLiteral("json"));
    const std::unique_ptr<DataExporter> second = registry.createWriter(QStringLiteral("json"));
    // Each call must make a new object, also distinct from the one the registry keeps for
    // describing the format. Otherwise the file name and input of one job would overwrite those of
    // another.
    QVERIFY(first.get() != second.get() && first.get() != registry.exporter(QStringLiteral("json")));

    QStringList displayed;
    const QList<const DataExporter*> sorted = registry.sortedForDisplay();
    for (const DataExporter* exporter : sorted) {
        // Other registered exporters may be sorted in between, so they are left out before the
        // order is compared.
        if (ownFormats.contains(exporter->name()))
            displayed.append(exporter->name());
    }
    // The order follows the display names without regard to case, not the ids: "JSON (Array)"
    // comes before "JSON (Hash)", so json-array precedes json, and "Corona TM SDK" stands between
    // cocos2d-original and css.
    QCOMPARE(displayed, (QStringList{"cocos2d", "cocos2d-0.99.4", "cocos2d-original", "corona", "css", "json-array", "json",
                                     "libgdx", "sparrow", "unity"}));
    // Sorting for display works on a copy: the registry's own order must be the same as before.
    QCOMPARE(registry.exporterIds().mid(0, ownFormats.size()), ownFormats);
}

void TestBuiltInExporters::formatsDescribeThemselves_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("texts"); // display name, description, filter, extension, default file
    // One digit for each property, 1 for yes. For example, "11001100" means trimming, rotation,
    // sub-path and trimmed names, and the last digit is 1 for a counter-clockwise rotation, as
    // with libgdx.
    QTest::addColumn<QString>("flags");     // trimming, rotation, libGDX, AndEngine, sub-path, trim names, NPOT, direction

    const auto row = [](const char* id, QStringList texts, const char* flags) { QTest::newRow(id) << QString::fromLatin1(id) << texts << QString::fromLatin1(flags); };
    row("cocos2d", {"cocos2d", "plist format for cocos2d", "Cocos2d plist (*.plist)", "plist", "out.plist"}, "11001100");
    row("cocos2d-0.99.4", {"cocos2d-0.99.4", "plist format for 'old' cocos2d", "Cocos2d plist (*.plist)", "plist", "out.plist"}, "10001100");
    row("cocos2d-original", {"cocos2d-original", "plist format for 'old' (original version)", "Cocos2d plist (*.plist)", "plist", "out.plist"}, "10001100");
    row("json", {"JSON (Hash)", "text file for json/html as hash", "JSON (*.json)", "json", "out.json"}, "11001000");
    row("json-array", {"JSON (Array)", "text file for json/html as array", "JSON (*.json)", "json", "out.json"}, "11001000");
    row("unity", {"Unity3D", "text file for Unity3D, json format but .txt ending", "Unity (*.txt)", "txt", "out.json"}, "11001000");
    row("css", {"css", "css format for web design", "CSS (*.css)", "css", "out.css"}, "00000010");
    row("libgdx", {"LibGDX", "text file for lib GDX", "Lib GDX (*.txt)", "txt", "pack"}, "11101001");
    row("sparrow", {"Sparrow / Starling", "xml file for Sparrow/Starling SDK", "Sparrow XML (*.xml)", "xml", "out.xml"}, "10001000");
    row("corona", {"Corona TM SDK", "lua file for Corona TM SDK", "Corona TM SDK Lua (*.lua)", "lua", "out.lua"}, "10001000");
}

void TestBuiltInExporters::formatsDescribeThemselves()
{
    QFETCH(QString, format);
    QFETCH(QStringList, texts);
    QFETCH(QString, flags);
    const std::unique_ptr<DataExporter> exporter = DataExporterRegistry::instance().createWriter(format);
    QVERIFY(exporter);
    QCOMPARE(exporter->name(), format);
    QCOMPARE((QStringList{exporter->displayName(), exporter->description(), exporter->fileFilter(),
                          exporter->fileExtension(), exporter->dataFileName()}),
             texts);
    // The order here has to match the digits of the flags column. The rotation direction is
    // reduced to a yes or no so that it fits the same row.
    const bool values[] = {exporter->supportsTrimming(),       exporter->supportsRotation(),
                           exporter->hasLibGdxOptions(),       exporter->hasAndEngineOptions(),
                           exporter->supportsTextureSubPath(), exporter->supportsTrimSpriteNames(),
                           exporter->supportsNPOT(),           exporter->rotationDirection() == DataExporter::CounterClockwise};
    QString actual;
    for (bool value : values)
        actual += value ? QLatin1Char('1') : QLatin1Char('0');
    // Comparing one string shows all eight properties in a failure message, where single checks
    // would stop at the first difference.
    QCOMPARE(actual, flags);
}

void TestBuiltInExporters::writesTheCheckedFiles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("golden");
    for (const QString& format : ownFormats) {
        // The checked file is the id plus the format's own extension, such as cocos2d-0.99.4.plist
        // or unity.txt, so changing an extension also means renaming the checked file.
        const QString extension = DataExporterRegistry::instance().exporter(format)->fileExtension();
        QTest::newRow(qPrintable(format)) << format << format + QLatin1Char('.') + extension;
    }
}

// The files in the golden folder were checked line by line against the formats. Set
// ATLASMITH_UPDATE_GOLDEN=1 to write them anew, and check the difference by eye.
void TestBuiltInExporters::writesTheCheckedFiles()
{
    QFETCH(QString, format);
    QFETCH(QString, golden);
    // The fixture is asked for rotation only where the format supports it: cocos2d, json,
    // json-array, unity and libgdx.
    const bool rotation = DataExporterRegistry::instance().exporter(format)->supportsRotation();
    QByteArray written = writeFile(format, exportfixture::handPlacedTexture(rotation), exportfixture::fixtureSmartUpdateKey());
    // Done before the file can be written anew, so that the checked file and the comparison both
    // hold the placeholder.
    written.replace(productWebAddress().toUtf8(), addressPlaceholder.toUtf8());
    // Only the presence of the variable counts, so even a value of 0 writes the files. The test
    // then goes on to compare the output with the file it has just written.
    if (qEnvironmentVariableIsSet("ATLASMITH_UPDATE_GOLDEN")) {
        // The file object ends with this block, which closes it and flushes the data before the
        // file is read again below.
        QFile file(goldenFolder + golden);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(written);
    }
    const QByteArray expected = readFile(goldenFolder + golden);
    // Without this check an empty golden file would show up only as one long difference; here the
    // failure gives its name.
    QVERIFY2(!expected.isEmpty(), qPrintable(golden));
    // Decoded to strings so that a failure shows readable text instead of bytes.
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(expected));
}

void TestBuiltInExporters::emptySheet_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // With no sprites the frames entry stays, as an empty dictionary, so a reader still finds the
    // key.
    QTest::newRow("cocos2d") << "cocos2d" << "    <dict>\n        <key>frames</key>\n        <dict/>\n        <key>metadata</key>";
    QTest::newRow("json") << "json" << "{\"frames\": {\n\n},\n\"meta\": {\n";
    QTest::newRow("json-array") << "json-array" << "{\"frames\": [\n\n],\n\"meta\": {\n";
    // The css file ends after the header and a blank line, with no rule following.
    QTest::newRow("css") << "css" << ".png\");}\n\n";
    QTest::newRow("libgdx") << "libgdx" << "repeat: none\n";
    // With no key the comment is still written, but empty, and the atlas element closes itself
    // because it has no children.
    QTest::newRow("sparrow") << "sparrow" << "<!--  -->\n<TextureAtlas imagePath=\"sheet.png\"/>\n";
    QTest::newRow("corona") << "corona" << "\t\tframes = {\n\t\t}\n\t}\nend\nreturn SpriteSheet\n\n";
}

// No sprites and no smart-update key.
void TestBuiltInExporters::emptySheet()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const QString written = QString::fromUtf8(writeFile(format, textureOf({})));
    QVERIFY2(written.endsWith(expected) || written.contains(expected), qPrintable(written));
    // The formats treat a missing key differently: cocos2d leaves the entry out, while the json
    // formats below write it with an empty string.
    if (format == QLatin1String("cocos2d"))
        QVERIFY(!written.contains(QLatin1String("smartupdate")));
    if (format.startsWith(QLatin1String("json")))
        QVERIFY(written.contains(QLatin1String("\t\"smartupdate\": \"\"\n}\n}\n")));
    // For these two the expected text has to be the very end of the file, since anything after the
    // header would be a sprite entry.
    if (format == QLatin1String("css") || format == QLatin1String("libgdx"))
        QVERIFY(written.endsWith(expected));
}

void TestBuiltInExporters::unwritableFileIsAnError_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("kind");
    // Matched by position to ownFormats, so a format added there needs its kind at the same place
    // here. Formats that share a file type share the word: unity and json-array both report
    // "json".
    const char* kinds[] = {"plist", "plist", "plist", "lua", "xml", "libgdx", "json", "json", "json", "css"};
    for (int i = 0; i < ownFormats.size(); ++i)
        QTest::newRow(qPrintable(ownFormats.at(i))) << ownFormats.at(i) << QString::fromLatin1(kinds[i]);
}

void TestBuiltInExporters::unwritableFileIsAnError()
{
    QFETCH(QString, format);
    QFETCH(QString, kind);
    // The folder does not exist and the writer is expected not to create it, so opening the file
    // has to fail.
    const QString fileName = m_dir.filePath(QStringLiteral("missing-folder/out.") + format);
    const std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(format);
    writer->setFileName(fileName);
    writer->setInput(m_settings.get(), exportfixture::handPlacedTexture(false));
    try {
        writer->write();
        // QFAIL records the failure and returns from the function; it throws nothing, so the
        // handler below does not see it.
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.code, 11);
        // The call with two arguments fills both places in one pass, so a percent sign followed by
        // a digit in the path would not be taken for a placeholder.
        QCOMPARE(error.message, QStringLiteral("Failed to write %1 file %2: No such file or directory").arg(kind, fileName));
    }
    QVERIFY(!QFileInfo::exists(fileName));
}

void TestBuiltInExporters::textIsUtf8WhateverTheLocale_data()
{
    QTest::addColumn<QString>("format");
    for (const QString& format : ownFormats)
        QTest::newRow(qPrintable(format)) << format;
}

void TestBuiltInExporters::textIsUtf8WhateverTheLocale()
{
    QFETCH(QString, format);
    QTextCodec* before = QTextCodec::codecForLocale();
    // Latin-1 can hold these letters, so a writer that used the locale would write valid but
    // different bytes: 0xFC for the u with diaeresis, where UTF-8 has 0xC3 0xBC. Text streams in
    // Qt 5 use the locale's codec unless another one is set.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QByteArray written = writeFile(format, exportfixture::handPlacedTexture(false));
    // The codec belongs to the whole process, so it is put back before the checks, which return on
    // failure and would leave it changed for later tests.
    QTextCodec::setCodecForLocale(before);
    QVERIFY(written.contains(QStringLiteral("\u00fcn\u00efc\u00f8d\u00e9").toUtf8()));
    // The file must not start with a byte order mark, and lines end in a plain line feed on each
    // platform.
    QVERIFY(!written.startsWith("\xef\xbb\xbf"));
    QVERIFY(!written.contains('\r'));
}

// Jobs of several windows write through their own writers at the same time.
void TestBuiltInExporters::writesOfOneFormatRunSideBySide()
{
    QList<int> jobs;
    for (int i = 0; i < 16; ++i)
        jobs.append(i);
    const QString folder = m_dir.filePath(QStringLiteral("parallel"));
    // Writers do not create folders, as unwritableFileIsAnError shows, so this one must exist
    // before the jobs start.
    QDir().mkpath(folder);
    // All jobs read this one object at the same time, so it must not be changed until blockingMap
    // returns.
    const Settings* settings = m_settings.get();
    // Capturing by reference is possible because blockingMap returns only when the last job is
    // done, so the locals outlive the jobs.
    QtConcurrent::blockingMap(jobs, [&](int job) {
        const std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(QStringLiteral("json"));
        writer->setFileName(QStringLiteral("%1/%2.json").arg(folder).arg(job));
        // Each job has its own sprite name and key, so state shared between writers would show up
        // as a foreign name, a wrong key or an extra frame.
        writer->setInput(settings, textureOf({PackedSprite(QStringLiteral("job%1.png").arg(job), job)}));
        writer->setSmartUpdateKey(QString::number(job));
        writer->write();
    });
    for (int job : qAsConst(jobs)) {
        const QString written = QString::fromUtf8(readFile(QStringLiteral("%1/%2.json").arg(folder).arg(job)));
        // The quotes around the name matter: without the first part up to ".png" being exact, job
        // 1 could be mistaken for job 11.
        QVERIFY(written.contains(QStringLiteral("\"job%1.png\":").arg(job)));
        QVERIFY(written.contains(QStringLiteral("\"smartupdate\": \"%1\"").arg(job)));
        // The closing quote keeps the "frames" key out of the count, so this counts sprites and
        // must find just the one of this job.
        QCOMPARE(written.count(QLatin1String("\"frame\"")), 1);
    }
}

void TestBuiltInExporters::trimmedSpriteNamesAsKeys_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("key");
    QTest::newRow("cocos2d") << "cocos2d" << "<key>walk</key>";
    QTest::newRow("json") << "json" << "\n\"walk\":\n";
    QTest::newRow("json-array") << "json-array" << "\"filename\": \"walk\",";
    QTest::newRow("corona") << "corona" << "name = \"walk\",";
}

// walk.png and walk.jpg both become "walk"; the entry of walk.png, whose full name sorts
// later, is the one that stays in a dictionary.
void TestBuiltInExporters::trimmedSpriteNamesAsKeys()
{
    QFETCH(QString, format);
    QFETCH(QString, key);
    // walk.png is added first, so it can only remain if the entries are handled in the order of
    // their names, not in the order they were added.
    const PackedSprite png = placedSprite(QStringLiteral("walk.png"), QSize(8, 8), QRect(0, 0, 8, 8), QPoint(0, 0));
    const PackedSprite jpg = placedSprite(QStringLiteral("walk.jpg"), QSize(8, 8), QRect(0, 0, 8, 8), QPoint(20, 0));
    m_settings->setTrimSpriteNames(true);
    const QString written = QString::fromUtf8(writeFile(format, textureOf({png, jpg})));
    // Put back before the checks, since a failed check returns and would leave names trimmed for
    // the tests that follow.
    m_settings->setTrimSpriteNames(false);
    QVERIFY2(written.contains(key), qPrintable(written));
    QVERIFY(!written.contains(QLatin1String("walk.png")));
    if (format == QLatin1String("cocos2d")) {
        // A dictionary cannot hold one key twice, so the two sprites share a single entry. The
        // list formats are not held to this.
        QCOMPARE(written.count(key), 1);
        QVERIFY(written.contains(QLatin1String("{{0,0},{8,8}}")));
    }
}

void TestBuiltInExporters::cocos2dOffsetsOfTrimmedSprites()
{
    // Trimmed to 10x20 at (2, 3) inside 16x30: the centre lies 1 left and 2 up.
    const PackedSprite sprite = placedSprite(QStringLiteral("a.png"), QSize(16, 30), QRect(2, 3, 10, 20), QPoint(4, 4));
    // The canvas centre is (8, 15) and the centre of the kept part is (2 + 5, 3 + 10) = (7, 13), a
    // difference of (-1, -2) with y pointing down. cocos2d counts y upwards, so the offset becomes
    // {-1,2}.
    const QString current = QString::fromUtf8(writeFile(QStringLiteral("cocos2d"), textureOf({sprite})));
    QVERIFY(current.contains(QLatin1String("<key>offset</key>\n                <string>{-1,2}</string>")));
    // This rectangle, unlike the offset, keeps y pointing down from the top left corner of the
    // canvas, so nothing is flipped.
    QVERIFY(current.contains(QLatin1String("<key>sourceColorRect</key>\n                <string>{{2,3},{10,20}}</string>")));
    const QString original = QString::fromUtf8(writeFile(QStringLiteral("cocos2d-original"), textureOf({sprite})));
    QVERIFY(original.contains(QLatin1String("<key>offsetX</key>\n                <real>-1</real>")));
    QVERIFY(original.contains(QLatin1String("<key>offsetY</key>\n                <real>2</real>")));
    // The original format has no rotation, so the key must be absent altogether, not written as
    // false.
    QVERIFY(!original.contains(QLatin1String("rotated")));
}

void TestBuiltInExporters::jsonEscapesEveryControlCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("quote and backslash") << "a\"b\\c" << "a\\\"b\\\\c";
    QTest::newRow("short escapes") << "\b\f\n\r\t" << "\\b\\f\\n\\r\\t";
    QTest::newRow("other controls") << QStringLiteral("x%1%2%3y").arg(QChar(0x01), QChar(0x1f), QChar(0x0b))
                                    << "x\\u0001\\u001f\\u000by";
    // Built from a character because a C string literal would end at the nul and give an empty
    // text.
    QTest::newRow("nul") << QString(QChar(0)) << "\\u0000";
    // JSON asks for escapes only below 0x20 and for the quote and the backslash, so these
    // characters pass unchanged.
    QTest::newRow("slash, delete and beyond ASCII") << QStringLiteral("/\u007f\u00e9\u2028") << QStringLiteral("/\u007f\u00e9\u2028");
}

void TestBuiltInExporters::jsonEscapesEveryControlCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(escapeJsonString(text), escaped);
}

void TestBuiltInExporters::cssClassNames_data()
{
    QTest::addColumn<QString>("sprite");
    QTest::addColumn<QString>("rule");
    // A known state at the end of the name turns from a dash suffix into a CSS pseudo-class.
    QTest::newRow("state") << "button-hover.png" << ".button:hover {";
    QTest::newRow("plain") << "button.png" << ".button {";
    QTest::newRow("folders and spaces") << "icons/save file.png" << ".icons-save-file {";
    QTest::newRow("state is case-sensitive") << "b-Hover.png" << ".b-Hover {";
    // The slash becomes a dash only after states have been looked for; the other way round this
    // name would turn into .menu:hover.
    QTest::newRow("separator is no state") << "menu/hover.png" << ".menu-hover {";
    // A CSS identifier cannot begin with a digit, so the 1 is written as its code point in hex,
    // 31. The space after it ends the escape and is not part of the name.
    QTest::newRow("leading digit") << "1up.png" << ".\\31 up {";
    // A digit after a leading dash needs the escape too. Of the two spaces the first ends the
    // escape and the second separates the brace.
    QTest::newRow("dash and digit") << "-2.png" << ".-\\32  {";
    QTest::newRow("lone dash") << "-.png" << ".\\- {";
    QTest::newRow("punctuation") << "a.b#c{}.png" << ".a\\.b\\#c\\{\\} {";
    // The line feed becomes \a and a space. The space is needed here because b is a hex digit too,
    // and \ab would be read as the single character U+00AB.
    QTest::newRow("control") << "a\nb.png" << ".a\\a b {";
    QTest::newRow("beyond ASCII") << "\u00e9t\u00e9.png" << ".\u00e9t\u00e9 {";
}

void TestBuiltInExporters::cssClassNames()
{
    QFETCH(QString, sprite);
    QFETCH(QString, rule);
    QString line;
    QTextStream out(&line);
    writeCssRule(out, placedSprite(sprite, QSize(32, 16), QRect(0, 0, 32, 16), QPoint(10, 20)));
    // The stream buffers its output, so the string is complete only after this call.
    out.flush();
    // The background is shifted against the sprite's position: a sprite at (10, 20) needs -10px
    // and -20px to bring it to the element's corner.
    QCOMPARE(line, rule + QStringLiteral("width:32px; height:16px; background-position: -10px -20px}\n"));
}

void TestBuiltInExporters::cssLinkStatesFollowEachOther()
{
    QList<PackedSprite> sprites;
    // Deliberately out of order, so that the expected order can only come from the writer.
    for (const char* name : {"b-active.png", "b-link.png", "b-hover.png", "b.png", "b-focus.png", "b-visited.png", "a.png"})
        sprites.append(placedSprite(QLatin1String(name), QSize(4, 4), QRect(0, 0, 4, 4), QPoint(0, 0)));
    // The quotes test the escaping inside url(). The file's folder is dropped from the output and
    // img/ is put in its place.
    m_settings->setTextureFileName(GFileName(QStringLiteral("/out/my \"sheet\".png")));
    const QString written = QString::fromUtf8(writeFile(QStringLiteral("css"), textureOf(sprites)));
    m_settings->setTextureFileName(GFileName(QStringLiteral("/out/sheet.png")));
    QVERIFY(written.contains(QLatin1String("background-image:url(\"img/my \\\"sheet\\\".png\");}")));
    QStringList selectors;
    for (const QString& line : written.split(QLatin1Char('\n'))) {
        // Keeps one selector for each sprite rule: the shared .sprite rule is skipped, and the
        // text up to the first space is the selector.
        if (line.startsWith(QLatin1Char('.')) && !line.startsWith(QLatin1String(".sprite")))
            selectors.append(line.section(QLatin1Char(' '), 0, 0));
    }
    // The states have equal weight in CSS, so the later rule wins when several apply. Were :hover
    // to come after :active, a pressed link would never show its active image.
    QCOMPARE(selectors, (QStringList{".a", ".b", ".b:link", ".b:visited", ".b:focus", ".b:hover", ".b:active"}));
}

void TestBuiltInExporters::libGdxRegionNames_data()
{
    QTest::addColumn<QString>("sprite");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("frame") << "walk_01.png" << "walk" << 1;
    QTest::newRow("leading zeros") << "walk_007.png" << "walk" << 7;
    // An index of -1 means that the name carries no frame number.
    QTest::newRow("no number") << "walk.png" << "walk" << -1;
    QTest::newRow("last underscore") << "a_b_12.png" << "a_b" << 12;
    QTest::newRow("underscore alone") << "walk_.png" << "walk_" << -1;
    QTest::newRow("not a number") << "walk_x.png" << "walk_x" << -1;
    // The number does not fit an int, so the index falls back to 0, but the name is shortened all
    // the same.
    QTest::newRow("too large") << "walk_12345678901.png" << "walk" << 0;
    // The number is split off only if something remains before the underscore, as a region needs a
    // name; for the same reason a bare extension below is kept whole.
    QTest::newRow("nothing before the number") << "_5.png" << "_5" << -1;
    QTest::newRow("only an extension") << ".png" << ".png" << -1;
}

void TestBuiltInExporters::libGdxRegionNames()
{
    QFETCH(QString, sprite);
    QFETCH(QString, name);
    QFETCH(int, index);
    const LibGdxRegion region{PackedSprite(sprite, 1)};
    QCOMPARE(region.name(), name);
    QCOMPARE(region.index(), index);
}

void TestBuiltInExporters::libGdxPixelFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("RGBA8888") << int(SettingsBase::RGBA8888) << "RGBA8888";
    QTest::newRow("RGBA4444") << int(SettingsBase::RGBA4444) << "RGBA4444";
    QTest::newRow("RGB888") << int(SettingsBase::RGB888) << "RGB888";
    QTest::newRow("RGB565") << int(SettingsBase::RGB565) << "RGB565";
    QTest::newRow("ALPHA") << int(SettingsBase::ALPHA) << "Alpha";
    QTest::newRow("ALPHA_INTENSITY") << int(SettingsBase::ALPHA_INTENSITY) << "LuminanceAlpha";
    // These have no name in the libgdx format. The null string in their rows marks them as
    // refused, and the test asks for it with isNull().
    for (SettingsBase::OutputFormat refused : {SettingsBase::BGRA8888, SettingsBase::RGBA5551, SettingsBase::RGBA5555, SettingsBase::PVRTC2,
                                               SettingsBase::PVRTC4, SettingsBase::PVRTC2_NOALPHA, SettingsBase::PVRTC4_NOALPHA, SettingsBase::ETC1})
        QTest::newRow(GEnumInfo<SettingsBase::OutputFormat>::keyFromValue(refused).toLatin1()) << int(refused) << QString();
}

void TestBuiltInExporters::libGdxPixelFormats()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    m_settings->setOutputFormat(SettingsBase::OutputFormat(format));
    const QString fileName = m_dir.filePath(QStringLiteral("format.atlas"));
    // The rows share one file name, so a file left by an earlier row would make a refused format
    // look as if it had been written.
    QFile::remove(fileName);
    const std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(QStringLiteral("libgdx"));
    writer->setFileName(fileName);
    // The format is part of the header, so an empty sheet is enough.
    writer->setInput(m_settings.get(), textureOf({}));
    // Stays null if nothing is thrown, so one comparison below covers both the absence of an error
    // and its text.
    QString message;
    try {
        writer->write();
    } catch (const Error& error) {
        message = QString::number(error.code) + QLatin1Char(' ') + error.message;
    }
    m_settings->setOutputFormat(SettingsBase::RGBA8888);
    if (name.isNull()) {
        QCOMPARE(message, QStringLiteral("11 Can't export in that pixel format for libgdx"));
        // The format has to be refused before the file is opened, so that no half-written file is
        // left behind.
        QVERIFY(!QFileInfo::exists(fileName));
    } else {
        QCOMPARE(message, QString());
        // The line feeds on both sides make the match cover the whole line, so a longer format
        // name would not pass.
        QVERIFY(QString::fromUtf8(readFile(fileName)).contains(QStringLiteral("\nformat: %1\n").arg(name)));
    }
}

// The atlas is read line by line, so a line feed in a name would split it into two entries. The
// writer throws instead, whereas css can escape the character, and it must do so without leaving a
// file behind.
void TestBuiltInExporters::libGdxRefusesLineBreaksInNames()
{
    const std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(QStringLiteral("libgdx"));
    writer->setFileName(m_dir.filePath(QStringLiteral("broken.atlas")));
    writer->setInput(m_settings.get(), textureOf({placedSprite(QStringLiteral("a\nb.png"), QSize(4, 4), QRect(0, 0, 4, 4), QPoint(0, 0))}));
    QVERIFY_EXCEPTION_THROWN(writer->write(), Error);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("broken.atlas"))));
}

void TestBuiltInExporters::sparrowAttributesOfTrimmedSprites()
{
    // Trimmed from 32x40 to 30x38 at (1, 2); and one trimmed only at its right and bottom.
    const PackedSprite inner = placedSprite(QStringLiteral("hero/run.png"), QSize(32, 40), QRect(1, 2, 30, 38), QPoint(0, 0));
    // Its offset is (0, 0), so only the sizes, 8x8 against 10x10, show that it was trimmed. A
    // writer that looked at the offset alone would leave out the frame attributes.
    const PackedSprite corner = placedSprite(QStringLiteral("corner.png"), QSize(10, 10), QRect(0, 0, 8, 8), QPoint(40, 0));
    const QString written = QString::fromUtf8(writeFile(QStringLiteral("sparrow"), textureOf({inner, corner})));
    // frameX and frameY are the trim offset with its sign reversed, (1, 2) giving -1 and -2, and
    // the frame size is that of the full canvas. The extension is dropped although trimmed names
    // are switched off, while the folder stays.
    QVERIFY(written.contains(QLatin1String("<SubTexture name=\"hero/run\" x=\"0\" y=\"0\" width=\"30\" height=\"38\" "
                                           "frameX=\"-1\" frameY=\"-2\" frameWidth=\"32\" frameHeight=\"40\"/>")));
    QVERIFY(written.contains(QLatin1String("<SubTexture name=\"corner\" x=\"40\" y=\"0\" width=\"8\" height=\"8\" "
                                           "frameX=\"0\" frameY=\"0\" frameWidth=\"10\" frameHeight=\"10\"/>")));
}

// Runs with a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(TestBuiltInExporters)
#include "tst_builtinexporters.moc"
