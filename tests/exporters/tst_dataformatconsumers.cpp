// Every format read back by a real consumer - xmllint, Lua 5.4, Python's JSON parser,
// javac, and our strict reader of the line formats - for a sheet that the packing
// engine laid out, with awkward sprite names, trimmed and rotated sprites and an alias;
// every frame read back must be the one the engine placed. A missing tool skips the
// case.
#include "ExporterFixtures.h"
#include "LineFormatReader.h"
#include "settings/core/AtomicFileWriter.h"
#include "packer/layout/LayoutSearch.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace fixtures;

namespace {

// Prints the texture, then one line per frame in file order. Names go out as hex, so a line break
// or "|" inside a name can't split a record. The UV values are fractions of the sheet, so they are
// scaled by the size given on the command line and rounded to the nearest pixel: 0.0781 * 128 is
// 9.9968, which becomes 10.
const char* const luaReader = R"(
local sheet = dofile(arg[1])
local width, height = tonumber(arg[2]), tonumber(arg[3])
local function hex(s) return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end
local function pixels(v, size) return string.format("%d", math.floor(v * size + 0.5)) end
print("texture|" .. hex(sheet.texture))
for _, f in ipairs(sheet.frames) do
  local r, uv, s = f.spriteColorRect, f.uvRect, f.spriteSourceSize
  print(table.concat({hex(f.name), r.x, r.y, r.width, r.height,
    pixels(uv.u0, width), pixels(uv.v0, height), pixels(uv.u1, width), pixels(uv.v1, height),
    s.width, s.height, tostring(f.spriteTrimmed), tostring(f.textureRotated)}, "|"))
end
)";

// Python dictionaries keep insertion order, so the frames come out in the order of the file. A
// frame without "trimmed" or "rotated" counts as false, and lower() turns Python's "True" into the
// "true" that boolText() gives.
const char* const jsonReader = R"(
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    sheet = json.load(f)
print("texture|" + sheet["meta"]["image"].encode("utf-8").hex())
for name, f in sheet["frames"].items():
    r, o, s = f["frame"], f["offset"], f["sourceSize"]
    print("|".join(str(v) for v in [name.encode("utf-8").hex(), r["x"], r["y"], r["w"], r["h"], o["x"], o["y"],
                                    s["w"], s["h"], str(f.get("trimmed", False)).lower(),
                                    str(f.get("rotated", False)).lower()]))
)";

// Gives lower-case hex of the UTF-8 bytes, the same spelling that both reader scripts print.
QString hex(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QStringList rectFields(const QRect& rect)
{
    return {QString::number(rect.x()), QString::number(rect.y()), QString::number(rect.width()),
            QString::number(rect.height())};
}

QStringList sizeFields(const QSize& size)
{
    return {QString::number(size.width()), QString::number(size.height())};
}

// What a consumer of format must read for sprite.
QString expectedRecord(const QString& format, const PackedSprite& sprite)
{
    // The formats differ in which rectangle they carry: andengine and slick2d are checked against
    // frame(), the others against rotatedFrame().
    const QRect covered = sprite.rotatedFrame();
    const QPoint offset = sprite.sourceOffset();
    const QStringList offsetFields{QString::number(offset.x()), QString::number(offset.y())};
    QStringList fields;
    if (format == QLatin1String("xml")) {
        fields << sprite.name() << rectFields(covered);
        // The number of fields varies here. xmlRecords() joins just the attributes it finds, so an
        // untrimmed sprite must have no offset or size attributes at all, and an upright one no
        // rotation mark.
        if (sprite.isTrimmed())
            fields << offsetFields << sizeFields(sprite.size());
        if (sprite.isRotated())
            fields << QStringLiteral("y");
    } else if (format == QLatin1String("cegui")) {
        fields << sprite.trimmedName() << rectFields(covered);
    } else if (format == QLatin1String("andengine")) {
        fields << sprite.name() << rectFields(sprite.frame()) << boolText(sprite.isRotated())
               << boolText(sprite.isTrimmed()) << offsetFields << sizeFields(sprite.size());
    } else if (format == QLatin1String("bhive")) {
        fields << hex(sprite.name()) << rectFields(covered) << offsetFields << sizeFields(sprite.size())
               << boolText(sprite.isTrimmed()) << boolText(sprite.isRotated());
    } else if (format == QLatin1String("moai")) {
        // QRect::right() is the last pixel inside, left + width - 1, while a UV edge lies just
        // past it, hence the + 1. A rect at x = 10 with width 6 has right() = 15 and its edge at
        // 16, which is what the Lua script computes from u1.
        fields << hex(sprite.name()) << rectFields(sprite.sourceRect()) << QString::number(covered.left())
               << QString::number(covered.top()) << QString::number(covered.right() + 1)
               << QString::number(covered.bottom() + 1) << sizeFields(sprite.size()) << boolText(sprite.isTrimmed())
               << boolText(sprite.isRotated());
    } else if (format == QLatin1String("slick2d")) {
        fields << sprite.name() << rectFields(sprite.frame());
    } else if (format == QLatin1String("agk")) {
        fields << sprite.name() << rectFields(covered);
    } else if (format == QLatin1String("gideros")) {
        const QRect source = sprite.sourceRect();
        const QSize size = sprite.size();
        QString name = sprite.name();
        // Both kinds of slash become underscores in this format: "sub/dir/walk.png" is read back
        // as "sub_dir_walk.png".
        name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
        fields << name << rectFields(covered);
        if (sprite.isTrimmed()) {
            // The four values are the transparent margins: left, top, right, bottom. A sprite of
            // 8x6 with the source rect (1, 1, 6, 3) gives 1, 1, 8 - 6 - 1 = 1 and 6 - 3 - 1 = 2.
            fields << QString::number(source.x()) << QString::number(source.y())
                   << QString::number(size.width() - source.width() - source.x())
                   << QString::number(size.height() - source.height() - source.y());
        } else {
            fields << QStringList{"0", "0", "0", "0"};
        }
    }
    return fields.join(QLatin1Char('|'));
}

// The elements named element of an XML file, each as its attribute values joined by "|".
QStringList xmlRecords(const QByteArray& content, const QString& element)
{
    QStringList records;
    QXmlStreamReader xml(content);
    // atEnd() also turns true on a parse error, so a broken file ends the loop with the records
    // found so far; the comparison with the expected list then shows what is missing.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != element)
            continue;
        QStringList values;
        // The attributes come in file order and without their names, so expectedRecord() has to
        // list its fields in the order in which the exporter writes them.
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            values.append(attribute.value().toString());
        if (element == QLatin1String("textureregion"))
            values.removeFirst(); // the id, checked against the Java constants
        records.append(values.join(QLatin1Char('|')));
    }
    return records;
}

} // namespace

class TestDataFormatConsumers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void consumerReadsEveryFrame_data();
    void consumerReadsEveryFrame();

private:
    PackedTexture packSheet(const QString& format, const QStringList& names);
    void readBack(const QString& format, const QString& dataFile, const QSize& textureSize, QStringList* records);
    void checkJavaFile(const QString& javaFile, int spriteCount);

    QTemporaryDir m_dir;
    QString m_luaReader;
    // Shared by all rows. packSheet() sets the data format and the rotation flag anew for each
    // row; the rest stays as initTestCase() left it.
    Settings m_settings;
};

void TestDataFormatConsumers::initTestCase()
{
    registerSettingsClasses();
    DataExporterRegistry::installAsDataFormatCatalog();
    QVERIFY(m_dir.isValid());
    m_luaReader = m_dir.filePath(QStringLiteral("reader.lua"));
    // Lua is started with a script file, so its reader has to be on disk; the Python reader is
    // passed on the command line with -c.
    QVERIFY(AtomicFileWriter::write(m_luaReader, luaReader));
    m_settings.setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("sheet.png"))));
    // The quotes of both kinds end up in the texture path, so the writers have to escape that
    // string too, not just the sprite names. readBack() expects the path back unchanged.
    m_settings.setTextureSubPath(QStringLiteral("it's \"hd\""));
    m_settings.andEngine()->setPackageName(QStringLiteral("com.example.game"));
    m_settings.andEngine()->setJavaFileName(GFileName(m_dir.filePath(QStringLiteral("SheetIds.java"))));
    // The height of 32 is what forces a rotation: the 6x40 sprite that packSheet() adds can't
    // stand upright in it, but fits when turned to 40x6. Raising the height to 40 or more would
    // remove that certainty.
    m_settings.setMaxTextureSize(QSize(128, 32));
}

void TestDataFormatConsumers::consumerReadsEveryFrame_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("names");
    // Each name is aimed at a particular slip. "walk-1" and "walk_1" would give the same Java
    // constant if odd characters simply became underscores, and "1up" begins with a digit. "%1 %2"
    // would be filled in by a chained QString::arg(), and "]]--[[" can end a Lua long string or
    // comment. The last name holds a literal backslash, u and 000a, which Java turns into a line
    // feed before it splits the source into tokens, even inside a comment.
    const QStringList common{QStringLiteral("a&b<c>\"d'.png"), QStringLiteral("back\\slash.png"),
                             QStringLiteral("\u00fcn\u00efc\u00f6d\u00e9 \u20ac.png"), QStringLiteral("sub/dir/walk.png"),
                             QStringLiteral("1up.png"), QStringLiteral("walk-1.png"), QStringLiteral("walk_1.png"),
                             QStringLiteral("%1 %2 percent.png"), QStringLiteral("]]--[[.png"),
                             QStringLiteral("\\u000a.png")};
    const QStringList controls{QStringLiteral("tab\tname.png"), QStringLiteral("new\nline.png")};
    // U+0001 goes to the Lua format only among these rows; XML 1.0 has no way to write it, not
    // even as a character reference.
    const QString c0 = QStringLiteral("ctrl") + QChar(1) + QStringLiteral(".png");
    QTest::newRow("xml") << "xml" << common + controls;
    QTest::newRow("cegui") << "cegui" << common + controls;
    QTest::newRow("andengine") << "andengine" << common + controls;
    QTest::newRow("bhive") << "bhive" << common + controls;
    QTest::newRow("moai") << "moai" << common + controls + QStringList{c0};
    // The three line formats get names with a comma or a colon in place of the control characters.
    QTest::newRow("slick2d") << "slick2d" << common + QStringList{QStringLiteral("c:colon, comma.png")};
    QTest::newRow("agk") << "agk" << common + QStringList{QStringLiteral("comma, here.png")};
    QTest::newRow("gideros") << "gideros" << common + QStringList{QStringLiteral("c:colon.png")};
}

void TestDataFormatConsumers::consumerReadsEveryFrame()
{
    QFETCH(QString, format);
    QFETCH(QStringList, names);
    // A format without an entry yields an empty list, so the loop below does nothing and the case
    // never skips; those formats are read in this process by LineFormatReader.
    const QHash<QString, QStringList> consumers{{"xml", {"xmllint"}}, {"cegui", {"xmllint"}},
                                                {"andengine", {"xmllint", "javac"}}, {"moai", {"lua5.4"}},
                                                {"bhive", {"python3"}}};
    for (const QString& tool : consumers.value(format)) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    }
    const PackedTexture texture = packSheet(format, names);
    // A failed QVERIFY or QCOMPARE inside a helper only leaves the helper, so the caller has to
    // ask whether the test has failed before it goes on with the result.
    if (QTest::currentTestFailed())
        return;
    std::unique_ptr<DataExporter> writer = writerFor(format);
    // Formats with the same extension write to the same path, which works because each row writes
    // its file before reading it.
    const QString dataFile = m_dir.filePath(QStringLiteral("sheet.") + writer->fileExtension());
    QCOMPARE(writeData(*writer, m_settings, texture, dataFile, QStringLiteral("$Atlasmith:SmartUpdate:00ff$")), QString());

    // The expected records follow the writer's own output order, and the final comparison is of
    // whole lists, so a frame in the wrong place fails as well as a wrong number.
    QStringList expected;
    for (const PackedSprite& sprite : writer->spritesForOutput())
        expected.append(expectedRecord(format, sprite));
    // Since the list above comes from the writer itself, a sprite it dropped would be missing from
    // both sides. Counting against the packed texture catches that.
    QCOMPARE(expected.size(), texture.allSprites().size());
    QStringList records;
    readBack(format, dataFile, texture.size(), &records);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(records, expected);
    if (format == QLatin1String("andengine"))
        checkJavaFile(m_settings.andEngine()->javaFileName(), expected.size());
}

// Lays the sprites out with the packing engine: each name a sprite of its own size with
// a transparent border (trimmed where the format can describe it), one tall sprite that
// fits only when rotated (where the format can describe rotation), and an alias of the
// first sprite.
PackedTexture TestDataFormatConsumers::packSheet(const QString& format, const QStringList& names)
{
    const std::unique_ptr<DataExporter> exporter = writerFor(format);
    m_settings.setDataFormat(format);
    // Rotation follows what the format can describe, and the check at the end of this method
    // relies on it.
    m_settings.setAllowRotation(exporter->supportsRotation());
    QList<Sprite> sprites;
    for (int i = 0; i < names.size(); ++i) {
        // The two remainders repeat together only after 15 steps, so with fewer than 15 names no
        // two sprites have the same size: i = 0 gives 8x6, i = 1 gives 9x7 and i = 5 gives 8x8.
        // Mixed-up frames therefore show in their sizes.
        const QSize size(8 + i % 5, 6 + i % 3);
        // The border is one pixel wide on the left, top and right but two at the bottom, so a
        // mix-up of top and bottom offsets can't cancel out.
        sprites.append(processedSprite(names.at(i), {size, QRect(1, 1, size.width() - 2, size.height() - 3),
                                                      exporter->supportsTrimming()}));
    }
    if (exporter->supportsRotation())
        sprites.append(processedSprite(QStringLiteral("tall.png"), {QSize(6, 40), QRect(0, 0, 6, 40)}));
    // Same size and inner rect as the first sprite, which is 8x6 with (1, 1, 6, 3); an alias has
    // to match the sprite it stands for.
    const Sprite alias = processedSprite(QStringLiteral("zz alias.png"), {QSize(8, 6), QRect(1, 1, 6, 3),
                                                                           exporter->supportsTrimming()});
    sprites.first().addAlias(alias);

    LayoutSearch search;
    // The alias is in the first list but not in the second; there it appears only through the
    // sprite that holds it.
    const PackedResult result = search.layout(&m_settings, sprites + QList<Sprite>{alias}, sprites, 1, nullptr);
    // QVERIFY and QCOMPARE expand to a plain return, which doesn't compile in a function that
    // returns a value, so they sit in a lambda returning void. A failure leaves only the lambda,
    // and the caller picks it up through currentTestFailed().
    [&] {
        QVERIFY(result.allPacked());
        QCOMPARE(result.textures().size(), 1);
        // Guards the setup itself: where rotation is supported, at least one sprite must really be
        // turned, or the rotation fields would go untested.
        QCOMPARE(result.totalRotatedCount() > 0, exporter->supportsRotation());
    }();
    // value(0) gives a default texture when the list is empty, where first() would not be allowed.
    return result.textures().value(0);
}

// Turns a data file into records of the same shape as expectedRecord(). The result goes through a
// pointer because the QVERIFY family needs a function returning void; after a failure the list may
// still be empty.
void TestDataFormatConsumers::readBack(const QString& format, const QString& dataFile, const QSize& textureSize,
                                     QStringList* records)
{
    if (format == QLatin1String("moai") || format == QLatin1String("bhive")) {
        // Only the Lua reader needs the sheet size, to turn UV fractions back into pixels.
        const ToolRun run = format == QLatin1String("moai")
            ? runTool(QStringLiteral("lua5.4"), {m_luaReader, dataFile, QString::number(textureSize.width()),
                                                 QString::number(textureSize.height())})
            : runTool(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(jsonReader), dataFile});
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        // Splitting at line breaks works even for "new\nline.png", because the scripts print the
        // names as hex. The first line is the texture and the rest are frames.
        const QStringList lines = QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("texture|") + hex(QStringLiteral("it's \"hd\"/sheet.png")));
        *records = lines.mid(1);
    } else if (format == QLatin1String("xml") || format == QLatin1String("cegui") || format == QLatin1String("andengine")) {
        // Two parsers see the file: xmllint decides whether it is well-formed, then Qt's reader
        // pulls out the attributes.
        const ToolRun run = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), dataFile});
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        const QString element = format == QLatin1String("xml")   ? QStringLiteral("sprite")
                              : format == QLatin1String("cegui") ? QStringLiteral("Image")
                                                                 : QStringLiteral("textureregion");
        *records = xmlRecords(fileContent(dataFile), element);
    } else {
        LineFormatReader reader;
        QVERIFY2(reader.read(format, QString::fromUtf8(fileContent(dataFile))), qPrintable(reader.error()));
        *records = reader.records();
    }
}

void TestDataFormatConsumers::checkJavaFile(const QString& javaFile, int spriteCount)
{
    const ToolRun run
        = runTool(QStringLiteral("javac"), {QStringLiteral("-d"), m_dir.filePath(QStringLiteral("classes")), javaFile});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    // MultilineOption lets ^ and $ match at each line, so a constant counts only if it fills its
    // line, starts with a tab and uses nothing but capitals, digits and underscores in its name.
    const QRegularExpression constant(QStringLiteral("^\tpublic static final int [A-Z0-9_]+_ID = (\\d+);$"),
                                      QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator matches = constant.globalMatch(QString::fromUtf8(fileContent(javaFile)));
    int id = 0;
    while (matches.hasNext())
        QCOMPARE(matches.next().captured(1).toInt(), id++);
    QCOMPARE(id, spriteCount);
}

QTEST_GUILESS_MAIN(TestDataFormatConsumers)
#include "tst_dataformatconsumers.moc"
