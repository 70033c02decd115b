// The formats' descriptions in the registry and the details of their layouts: what
// each attribute, line and field holds for the cases that matter, empty sheets, the
// open failures, names the formats cannot carry, and the text encoding.
#include "ExporterFixtures.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>

using namespace fixtures;

namespace {

// Runs the built-in data writers on small hand-made sheets and compares the text they produce. A
// test takes a row from its table, builds a PackedTexture with placedSprite() and textureOf(), and
// sends it through written(), which calls tryWrite() and reads the file back; tests about failures
// call tryWrite() themselves to get the error text. Output goes into one temporary directory
// shared by the tests, and tryWrite() deletes the target first so that results do not carry over.
// The constant here is the plain image of many rows: its kept rectangle covers the full 10x12, so
// nothing is trimmed.
const SpriteImage untrimmed10x12{QSize(10, 12), QRect(0, 0, 10, 12)};

} // namespace

// QtTest calls the private slots: initTestCase() first, then the tests in the order declared, with
// a slot named X_data filling the table for X. The helpers stand outside the slots section so that
// they are not run as tests.
class TestExporterFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void describesItsFormat_data();
    void describesItsFormat();
    void registeredInTheirOrder();
    void xmlSpriteAttributes_data();
    void xmlSpriteAttributes();
    void emptySheet_data();
    void emptySheet();
    void textureReference_data();
    void textureReference();
    void spriteKeys_data();
    void spriteKeys();
    void bhiveMeta();
    void moaiTextureCoordinates_data();
    void moaiTextureCoordinates();
    void giderosNamesAndMargins();
    void openFailureNamesTheFile_data();
    void openFailureNamesTheFile();
    void unwritableNamesAreRefused_data();
    void unwritableNamesAreRefused();
    void textIsUtf8WhateverTheLocale_data();
    void textIsUtf8WhateverTheLocale();

private:
    // Writes texture in format into fileName, giving settings a texture and a Java file
    // when they have none; returns the error, empty on success.
    QString tryWrite(const QString& format, const PackedTexture& texture, Settings& settings, const QString& fileName);
    // Writes texture in format and returns the file's text.
    QString written(const QString& format, const PackedTexture& texture, Settings& settings);
    QString written(const QString& format, const PackedTexture& texture);

    QTemporaryDir m_dir;
};

// A failed check in initTestCase() makes QtTest skip the tests that follow, so none of them runs
// without a usable directory.
void TestExporterFormats::initTestCase()
{
    registerSettingsClasses();
    QVERIFY(m_dir.isValid());
}

// Changes the caller's settings, but fills in names only where they are empty, so a test that sets
// its own texture name keeps it.
QString TestExporterFormats::tryWrite(const QString& format, const PackedTexture& texture, Settings& settings,
                                      const QString& fileName)
{
    // The default gives "sheet.png" as texture and "sheet" as base name, which the expected texts
    // of emptySheet_data() rely on.
    if (settings.textureFileName().isEmpty())
        settings.setTextureFileName(GFileName(QStringLiteral("/out/sheet.png")));
    // Set whatever the format is, and placed in the temporary directory so that the AndEngine
    // writer has a usable place for its second file.
    if (settings.andEngine()->javaFileName().isEmpty())
        settings.andEngine()->setJavaFileName(GFileName(m_dir.filePath(QStringLiteral("Ids.java"))));
    // Removes what an earlier row left under the same name. Without this, written() could read old
    // text after a failed write, and the check for a missing file in unwritableNamesAreRefused()
    // would mean nothing.
    QFile::remove(fileName);
    std::unique_ptr<DataExporter> writer = writerFor(format);
    return writeData(*writer, settings, texture, fileName);
}

QString TestExporterFormats::written(const QString& format, const PackedTexture& texture, Settings& settings)
{
    const QString fileName = m_dir.filePath(format + QStringLiteral(".out"));
    const QString error = tryWrite(format, texture, settings, fileName);
    // An error is logged and not raised here, because a QtTest check in a helper would return from
    // the helper and not from the test. The caller goes on with whatever text the file holds.
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    // Decodes as UTF-8 regardless of the locale, which is what lets textIsUtf8WhateverTheLocale()
    // detect text written in another encoding.
    return QString::fromUtf8(fileContent(fileName));
}

// Uses fresh default settings, so the texture and Java file names are the ones tryWrite() fills
// in.
QString TestExporterFormats::written(const QString& format, const PackedTexture& texture)
{
    Settings settings;
    return written(format, texture, settings);
}

void TestExporterFormats::describesItsFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("texts");
    // The trimming query, rotation, LibGDX options, AndEngine options, texture sub-path,
    // trim sprite names, NPOT and the rotation direction.
    QTest::addColumn<QString>("flags");
    // Reads from left to right: trimming and rotation yes, LibGDX and AndEngine options no,
    // sub-path and trimmed names yes, NPOT no, and a rotation direction other than
    // counter-clockwise.
    QTest::newRow("xml") << "xml"
                         << QStringList{"Generic XML", "Generic XML format", "XML (*.xml)", "xml", "out.xml"}
                         << "11001100";
    QTest::newRow("cegui") << "cegui"
                           << QStringList{"CEGUI / OGRE", "Format for CEGUI / OGRE", "CEGUI (*.xml)", "xml", "out.xml"}
                           << "00001100";
    QTest::newRow("bhive") << "bhive"
                           << QStringList{"BHive", "Format for BHive", "BHive (*.json)", "json", "out.json"}
                           << "11001100";
    QTest::newRow("moai") << "moai" << QStringList{"Moai", "Format for Moai", "Moai (*.lua)", "lua", "out.lua"}
                          << "11001100";
    QTest::newRow("slick2d") << "slick2d"
                             << QStringList{"Slick2D", "Format for Slick2D", "Slick2D (*.def)", "def", "out.def"}
                             << "00001100";
    QTest::newRow("agk") << "agk"
                         << QStringList{"AppGameKit", "Format for AppGameKit", "AppGameKit (*.txt)", "txt", "out.txt"}
                         << "00001100";
    QTest::newRow("gideros") << "gideros"
                             << QStringList{"Gideros", "Format for Gideros", "Gideros (*.txt)", "txt", "out.txt"}
                             << "10001000";
    // AndEngine declares trimming but answers the query with false.
    QTest::newRow("andengine") << "andengine"
                               << QStringList{"AndEngine", "Format for AndEngine", "AndEngine (*.xml)", "xml", "out.xml"}
                               << "01011100";
}

void TestExporterFormats::describesItsFormat()
{
    QFETCH(QString, format);
    QFETCH(QStringList, texts);
    QFETCH(QString, flags);
    const std::unique_ptr<DataExporter> exporter = writerFor(format);
    QCOMPARE(exporter->name(), format);
    QCOMPARE((QStringList{exporter->displayName(), exporter->description(), exporter->fileFilter(),
                          exporter->fileExtension(), exporter->dataFileName()}),
             texts);
    QString actual;
    // The order must match the flags column digit by digit. Building one string makes a failure
    // print both whole patterns, so the differing position names the property.
    for (bool flag : {exporter->supportsTrimming(), exporter->supportsRotation(), exporter->hasLibGdxOptions(),
                      exporter->hasAndEngineOptions(), exporter->supportsTextureSubPath(),
                      exporter->supportsTrimSpriteNames(), exporter->supportsNPOT(),
                      exporter->rotationDirection() == DataExporter::CounterClockwise})
        actual += flag ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(actual, flags);
}

void TestExporterFormats::registeredInTheirOrder()
{
    const QStringList ids = DataExporterRegistry::instance().exporterIds();
    const QStringList ours{"gideros", "cegui", "andengine", "agk", "slick2d", "moai", "bhive", "xml"};
    const int first = ids.indexOf(ours.first());
    // Guards the mid() call below: without "gideros" in the list, first would be -1 and no valid
    // start.
    QVERIFY(first >= 0);
    // The eight ids must stand next to each other in this order; formats registered before or
    // after the block do not disturb the test.
    QCOMPARE(ids.mid(first, ours.size()), ours);
}

void TestExporterFormats::xmlSpriteAttributes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sprite");
    QTest::addColumn<QString>("attributes");
    QTest::newRow("xml untrimmed") << "xml" << "plain" << "n=a.png x=2 y=2 w=10 h=12";
    // The 10x20 part at (2,3) of a 16x30 image is kept: w and h give that part, oX and oY its
    // offset, oW and oH the full size. The untrimmed row above shows that the four o attributes
    // are left out when nothing was cut.
    QTest::newRow("xml trimmed") << "xml" << "trimmed" << "n=a.png x=2 y=2 w=10 h=20 oX=2 oY=3 oW=16 oH=30";
    // The 10x20 sprite lies on its side, so w and h are the 20x10 it covers in the sheet.
    QTest::newRow("xml rotated") << "xml" << "rotated" << "n=a.png x=4 y=6 w=20 h=10 r=y";
    // The sprite is placed at (0,0) with an extrusion of 2, so its own pixels start at (2,2); the
    // size stays 10x12 without the border.
    QTest::newRow("cegui extruded") << "cegui" << "extruded" << "Name=a XPos=2 YPos=2 Width=10 Height=12";
    // For the same rotated sprite this format keeps the upright 10x20 and sets rotated=true, where
    // xml swaps the sides. The src values are written without trimming too, as offset 0 and the
    // full size.
    QTest::newRow("andengine rotated")
        << "andengine" << "rotated"
        << "id=0 src=a.png x=4 y=6 width=10 height=20 rotated=true trimmed=false srcx=0 srcy=0 srcwidth=10 srcheight=20";
    QTest::newRow("andengine trimmed")
        << "andengine" << "trimmed"
        << "id=0 src=a.png x=2 y=2 width=10 height=20 rotated=false trimmed=true srcx=2 srcy=3 srcwidth=16 srcheight=30";
}

void TestExporterFormats::xmlSpriteAttributes()
{
    QFETCH(QString, format);
    QFETCH(QString, sprite);
    QFETCH(QString, attributes);
    // The images are given as full size, kept rectangle, trimmed flag and extrusion; the last
    // argument of placedSprite() marks the rotated one.
    const QHash<QString, PackedSprite> sprites{
        {"plain", placedSprite(QStringLiteral("a.png"), untrimmed10x12, QPoint(2, 2))},
        {"trimmed", placedSprite(QStringLiteral("a.png"), {QSize(16, 30), QRect(2, 3, 10, 20), true}, QPoint(2, 2))},
        {"rotated", placedSprite(QStringLiteral("a.png"), {QSize(10, 20), QRect(0, 0, 10, 20)}, QPoint(4, 6), true)},
        {"extruded", placedSprite(QStringLiteral("a.png"), {QSize(10, 12), QRect(0, 0, 10, 12), false, 2}, QPoint(0, 0))}};
    QXmlStreamReader xml(written(format, textureOf(QSize(64, 64), {sprites.value(sprite)})));
    QStringList found;
    // The root is not a sprite element, so the next call descends into it. A sprite element is
    // skipped to its end, so the following call finds its sibling; without that the reader would
    // stop at the sprite's own end tag and end the loop early.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("sprite") || xml.name() == QLatin1String("Image")
            || xml.name() == QLatin1String("textureregion")) {
            // Attributes are collected in document order, so the comparison below checks their
            // order as well as their values.
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                found.append(attribute.name() + QLatin1Char('=') + attribute.value());
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement() also returns false on malformed XML, so the end of the loop alone
    // does not show that the document was read properly.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(found.join(QLatin1Char(' ')), attributes);
}

// The expected texts are regular expressions, hence the escaped braces and dots. Without the
// multiline option ^ and $ stand for the start and end of the text and not of a line. The XML rows
// have no ^ because other text may come before the element, and the end of the bhive text is
// checked in bhiveMeta().
void TestExporterFormats::emptySheet_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("xml") << "xml" << "\n<TextureAtlas imagePath=\"sheet.png\" width=\"64\" height=\"32\"/>\n$";
    QTest::newRow("cegui")
        << "cegui"
        << "\n<Imageset Name=\"sheet\" Imagefile=\"sheet.png\" NativeHorzRes=\"64\" NativeVertRes=\"32\" "
           "AutoScaled=\"false\"/>\n$";
    QTest::newRow("bhive") << "bhive" << "^\\{\"frames\": \\{\n\n\\},\n\"meta\": \\{\n";
    QTest::newRow("moai") << "moai" << "\tframes = \\{\n\t\t\\}\n\t\\}\n\n$";
    QTest::newRow("slick2d") << "slick2d" << "^sheet\\.png\n$";
    QTest::newRow("agk") << "agk" << "^$";
    QTest::newRow("gideros") << "gideros" << "^$";
    QTest::newRow("andengine") << "andengine" << "-->\n</texture>\n$";
}

void TestExporterFormats::emptySheet()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const QString text = written(format, textureOf(QSize(64, 32), {}));
    QVERIFY2(text.contains(QRegularExpression(expected)), qPrintable(text));
}

// The folder is dropped and a double extension such as .pvr.ccz stays whole in the file name,
// while the cegui Name loses both parts. The sub-path is put in front by bhive and moai, with no
// stray slash when it is empty; the xml and andengine rows set "hd" and expect it to be left out.
void TestExporterFormats::textureReference_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("textureFile");
    QTest::addColumn<QString>("subPath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("xml") << "xml" << "c:/out/sheet.pvr.ccz" << "hd" << "imagePath=\"sheet.pvr.ccz\"";
    QTest::newRow("cegui") << "cegui" << "c:/out/sheet.pvr.ccz" << ""
                           << "Name=\"sheet\" Imagefile=\"sheet.pvr.ccz\"";
    QTest::newRow("bhive") << "bhive" << "/out/sheet.png" << "hd" << "\t\"image\": \"hd/sheet.png\",\n";
    QTest::newRow("bhive without sub-path") << "bhive" << "/out/sheet.png" << "" << "\t\"image\": \"sheet.png\",\n";
    QTest::newRow("moai") << "moai" << "/out/sheet.png" << "hd" << "\ttexture = 'hd/sheet.png',\n";
    QTest::newRow("slick2d") << "slick2d" << "c:/out/sheet.png" << "hd" << "sheet.png\n";
    QTest::newRow("andengine pvr.ccz") << "andengine" << "/out/sheet.pvr.ccz" << "hd"
                                       << "file=\"sheet.pvr.ccz\" type=\"pvrccz\"";
    QTest::newRow("andengine pvr") << "andengine" << "/out/sheet.pvr" << "" << "type=\"pvr\"";
    QTest::newRow("andengine pvr.gz") << "andengine" << "/out/sheet.pvr.gz" << "" << "type=\"pvrgz\"";
    // The type is chosen by a case-sensitive look at the extension, so upper-case .PVR falls back
    // to "bitmap".
    QTest::newRow("andengine case-sensitive") << "andengine" << "/out/SHEET.PVR" << "" << "type=\"bitmap\"";
}

void TestExporterFormats::textureReference()
{
    QFETCH(QString, format);
    QFETCH(QString, textureFile);
    QFETCH(QString, subPath);
    QFETCH(QString, expected);
    Settings settings;
    settings.setTextureFileName(GFileName(textureFile));
    settings.setTextureSubPath(subPath);
    const QString text = written(format, textureOf(QSize(64, 32), {}), settings);
    QVERIFY2(text.contains(expected), qPrintable(text));
}

// The setting does not decide everywhere: cegui cuts the extension with it off, and bhive and the
// andengine src keep it with it on. The sprite is placed at (2,4) with size 10x12, so the four
// numbers after a name differ and a swap of fields would show.
void TestExporterFormats::spriteKeys_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("trimNames");
    QTest::addColumn<QString>("expected");
    QTest::newRow("xml trimmed names") << "xml" << true << "n=\"walk\"";
    QTest::newRow("xml full names") << "xml" << false << "n=\"walk.png\"";
    QTest::newRow("cegui always trimmed") << "cegui" << false << "Name=\"walk\"";
    QTest::newRow("bhive always full") << "bhive" << true << "\n\"walk.png\":\n";
    QTest::newRow("moai trimmed names") << "moai" << true << "\t\t\t\tname = \"walk\",\n";
    QTest::newRow("moai full names") << "moai" << false << "\t\t\t\tname = \"walk.png\",\n";
    QTest::newRow("slick2d trimmed names") << "slick2d" << true << "{\n\twalk\n\t2\n\t4\n\t10\n\t12\n\t0\n\t0\n\t0\n\t0\n}\n";
    QTest::newRow("agk trimmed names") << "agk" << true << "walk:2:4:10:12\n";
    QTest::newRow("agk full names") << "agk" << false << "walk.png:2:4:10:12\n";
    // Gideros follows the setting here although its supportsTrimSpriteNames digit in
    // describesItsFormat_data() is 0.
    QTest::newRow("gideros trimmed names") << "gideros" << true << "walk, 2, 4, 10, 12, 0, 0, 0, 0\n";
    QTest::newRow("gideros full names") << "gideros" << false << "walk.png, 2, 4, 10, 12, 0, 0, 0, 0\n";
    QTest::newRow("andengine src always full") << "andengine" << true << "src=\"walk.png\"";
}

void TestExporterFormats::spriteKeys()
{
    QFETCH(QString, format);
    QFETCH(bool, trimNames);
    QFETCH(QString, expected);
    Settings settings;
    settings.setTrimSpriteNames(trimNames);
    const QString text = written(
        format, textureOf(QSize(64, 32), {placedSprite(QStringLiteral("walk.png"), untrimmed10x12, QPoint(2, 4))}), settings);
    QVERIFY2(text.contains(expected), qPrintable(text));
}

void TestExporterFormats::bhiveMeta()
{
    Settings settings;
    settings.globalSpriteSettings()->setScale(0.5);
    settings.setOutputFormat(SettingsBase::RGBA4444);
    const QString text = written(QStringLiteral("bhive"), textureOf(QSize(64, 32), {}), settings);
    // Compares the end of the text, so both closing braces are covered too. The scale is written
    // as a quoted string, and the size stays 64x32 as passed in: the scale of 0.5 is reported, not
    // applied to it.
    QVERIFY2(text.endsWith(QStringLiteral("\t\"format\": \"RGBA4444\",\n\t\"size\": {\"w\":64,\"h\":32},\n"
                                          "\t\"scale\": \"0.5\"\n}\n}\n")),
             qPrintable(text));
}

void TestExporterFormats::moaiTextureCoordinates_data()
{
    QTest::addColumn<QSize>("textureSize");
    QTest::addColumn<QRect>("spriteRect");
    QTest::addColumn<QString>("expected");
    // The edges are divided by the texture size: 64/128 and 32/64 both give 0.5.
    QTest::newRow("halves") << QSize(128, 64) << QRect(0, 0, 64, 32) << "{ u0 = 0, v0 = 0, u1 = 0.5, v1 = 0.5 }";
    // Left is 10/30 and right is (10+10)/30, rounded to six significant digits.
    QTest::newRow("thirds") << QSize(30, 30) << QRect(10, 0, 10, 30)
                            << "{ u0 = 0.333333, v0 = 0, u1 = 0.666667, v1 = 1 }";
    // 1/16384 is below 0.0001 and is therefore written with an exponent, while 2/16384 is just
    // above it and stays in plain decimals, with trailing zeros dropped.
    QTest::newRow("exponent form") << QSize(16384, 16) << QRect(1, 0, 1, 16)
                                   << "{ u0 = 6.10352e-05, v0 = 0, u1 = 0.00012207, v1 = 1 }";
}

void TestExporterFormats::moaiTextureCoordinates()
{
    QFETCH(QSize, textureSize);
    QFETCH(QRect, spriteRect);
    QFETCH(QString, expected);
    // The kept rectangle equals the full size, so the sprite must be reported as not trimmed in
    // the last check.
    const SpriteImage image{spriteRect.size(), QRect(QPoint(0, 0), spriteRect.size())};
    const QString text = written(
        QStringLiteral("moai"), textureOf(textureSize, {placedSprite(QStringLiteral("a.png"), image, spriteRect.topLeft())}));
    QVERIFY2(text.contains(QStringLiteral("\t\t\t\tuvRect = ") + expected + QStringLiteral(",\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\t\t\t\tspriteTrimmed = false,\n")), qPrintable(text));
}

// The last four numbers are the margins left, top, right and bottom: of 40x60 the 32x48 at (3,5)
// is kept, leaving 40-3-32=5 and 60-5-48=7. Both kinds of slash become an underscore, and the
// lines come in name order although the walk sprite is passed in first.
void TestExporterFormats::giderosNamesAndMargins()
{
    const PackedTexture texture = textureOf(
        QSize(64, 64),
        {placedSprite(QStringLiteral("anim\\walk.png"), {QSize(40, 60), QRect(3, 5, 32, 48), true}, QPoint(0, 0)),
         placedSprite(QStringLiteral("anim/run.png"), untrimmed10x12, QPoint(40, 0))});
    QCOMPARE(written(QStringLiteral("gideros"), texture),
             QStringLiteral("anim_run.png, 40, 0, 10, 12, 0, 0, 0, 0\n"
                            "anim_walk.png, 0, 0, 32, 48, 3, 5, 5, 7\n"));
}

void TestExporterFormats::openFailureNamesTheFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("message");
    QTest::newRow("xml") << "xml" << "11: Failed to write xml file %1: No such file or directory";
    QTest::newRow("cegui") << "cegui" << "11: Failed to write xml file %1: No such file or directory";
    QTest::newRow("bhive") << "bhive" << "11: Failed to write json file %1: No such file or directory";
    QTest::newRow("moai") << "moai" << "11: Failed to write lua file %1: No such file or directory";
    QTest::newRow("slick2d") << "slick2d" << "11: Failed to write slick2d file %1: No such file or directory";
    QTest::newRow("agk") << "agk" << "11: Failed to write agk file %1: No such file or directory";
    QTest::newRow("gideros") << "gideros" << "11: Failed to write giderous output file %1: No such file or directory";
    QTest::newRow("andengine") << "andengine" << "11: Failed to write xml file %1: No such file or directory";
}

void TestExporterFormats::openFailureNamesTheFile()
{
    QFETCH(QString, format);
    QFETCH(QString, message);
    Settings settings;
    // The parent folders do not exist, so opening the data file fails. The Java file that
    // tryWrite() sets lies directly in the temporary directory, and the message must name the data
    // file.
    const QString fileName = m_dir.filePath(QStringLiteral("missing/folder/out.data"));
    QCOMPARE(tryWrite(format, textureOf(QSize(8, 8), {}), settings, fileName), message.arg(fileName));
}

void TestExporterFormats::unwritableNamesAreRefused_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("spriteName");
    QTest::addColumn<QString>("message");
    // Built from a QChar so that the control character is visible in the source. XML 1.0 has no
    // way to write U+0001, not even as a character reference, so escaping cannot help.
    const QString control = QStringLiteral("a") + QChar(1) + QStringLiteral(".png");
    QTest::newRow("xml control character") << "xml" << control << "XML cannot hold the character U+0001";
    QTest::newRow("cegui control character") << "cegui" << control << "XML cannot hold the character U+0001";
    QTest::newRow("andengine control character") << "andengine" << control << "XML cannot hold the character U+0001";
    // Half of a surrogate pair is not a character, so it has no valid UTF-8 form either.
    QTest::newRow("xml lone surrogate") << "xml" << QString(QChar(0xd800)) << "XML cannot hold the character U+d800";
    // These text formats have no quoting in their expected output: slick2d puts a field on its own
    // line, agk splits at ":" and gideros at ",". A name holding such a character would shift the
    // fields after it, so the write is refused.
    QTest::newRow("slick2d line break") << "slick2d" << "a\nb.png" << "control character U+000a";
    QTest::newRow("agk tab") << "agk" << "a\tb.png" << "control character U+0009";
    QTest::newRow("agk separator") << "agk" << "c:walk.png" << "\":\" separates the fields";
    QTest::newRow("gideros separator") << "gideros" << "a,b.png" << "\",\" separates the fields";
    QTest::newRow("gideros carriage return") << "gideros" << "a\rb.png" << "control character U+000d";
}

void TestExporterFormats::unwritableNamesAreRefused()
{
    QFETCH(QString, format);
    QFETCH(QString, spriteName);
    QFETCH(QString, message);
    const QString fileName = m_dir.filePath(QStringLiteral("refused.data"));
    Settings settings;
    const QString error = tryWrite(
        format, textureOf(QSize(64, 32), {placedSprite(spriteName, untrimmed10x12, QPoint(0, 0))}), settings, fileName);
    // Checks the start, the file name and the reason separately, which leaves the wording between
    // them free.
    QVERIFY2(error.startsWith(QStringLiteral("11: Cannot write \"")) && error.contains(fileName)
                 && error.contains(message),
             qPrintable(error));
    // Since tryWrite() deleted any earlier file, one found here would come from the refused write;
    // a refusal must leave no partial output.
    QVERIFY(!QFile::exists(fileName));
}

void TestExporterFormats::textIsUtf8WhateverTheLocale_data()
{
    QTest::addColumn<QString>("format");
    // The same word serves as row tag and value; QtTest stores a C string as a QString, matching
    // the column type.
    for (const char* format : {"xml", "cegui", "bhive", "moai", "slick2d", "agk", "gideros", "andengine"})
        QTest::newRow(format) << format;
}

void TestExporterFormats::textIsUtf8WhateverTheLocale()
{
    QFETCH(QString, format);
    // The locale codec is global to the process, so the old one is kept and put back.
    QTextCodec* const previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    // The euro sign does not exist in ISO-8859-1, so a writer that used the locale codec would
    // lose it; the accented letters exist there but with other bytes than in UTF-8.
    const QString name = QStringLiteral("h\u00e9ros/\u00fc\u20ac.png");
    const QString text = written(format, textureOf(QSize(64, 32), {placedSprite(name, untrimmed10x12, QPoint(0, 0))}));
    // Must come before the check: QVERIFY2 returns on failure, and later tests would then run with
    // the changed codec.
    QTextCodec::setCodecForLocale(previous);
    // Looks for the two parts separately, because gideros turns the slash into an underscore and
    // cegui cuts the extension.
    QVERIFY2(text.contains(QStringLiteral("h\u00e9ros")) && text.contains(QStringLiteral("\u00fc\u20ac")), qPrintable(text));
}

// Defines main() for this file alone, so these tests build into a program of their own.
QTEST_GUILESS_MAIN(TestExporterFormats)
#include "tst_exporterformats.moc"
