// The data files as the frameworks' own kind of reader sees them: Python's plistlib,
// strict JSON parser and XML parser, xmllint, Lua 5.4, a CSS Syntax parser and our reader
// of the libGDX grammar. Every frame each reader sees must be the packed one.
#include "ExportFixture.h"
#include "LibGdxAtlasReader.h"
#include "exporters/formats/DataExporterCSS.h"
#include "exporters/formats/DataFileOutput.h"
#include "exporters/formats/LibGdxRegion.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString readers = QStringLiteral(ATLASMITH_TEST_DATA "/exporters/readers/");

// The Debian interpreter first: it carries the Debian Python modules.
QString pythonProgram()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo(system).isExecutable() ? system : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// The result of one external program. The problem text holds its error output even when ok is
// true, so ok alone decides.
struct ReaderRun
{
    bool ok = false;
    QByteArray output;
    QString problem;
};

ReaderRun run(const QString& program, const QStringList& arguments)
{
    ReaderRun result;
    QProcess process;
    process.start(program, arguments);
    // This returns false when the program could not be started as well as after 60 seconds, and
    // errorString() tells the two apart.
    if (!process.waitForFinished(60000)) {
        result.problem = QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
        return result;
    }
    result.output = process.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crash has to be ruled out as
    // well.
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.problem = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// What a reader saw of a data file, or why it could not look.
struct ReaderOutcome
{
    // readerView() fills in at most one of skip and failure, and the view counts only when both
    // are empty. A missing tool is a skip; a file that the tool rejects is a failure.
    QJsonObject view;
    QString skip;
    QString failure;
};

// The libGDX reader's view in the shape the other readers print.
QJsonObject libGdxView(const QString& fileName)
{
    const QList<libgdxatlas::Page> pages = libgdxatlas::readFile(fileName);
    // The thrown text becomes the failure of the ReaderOutcome, as readerView() catches a QString.
    if (pages.size() != 1)
        throw QStringLiteral("%1 pages").arg(pages.size());
    QJsonArray frames;
    for (const libgdxatlas::Region& region : pages.first().regions) {
        // For a turned region the area lies on its side, so its width is the height of the upright
        // sprite. That height is needed for trimY below.
        const int uprightHeight = region.rotate ? region.area.width() : region.area.height();
        // libGDX counts the offset from the bottom edge, the other readers from the top, so trimY
        // is converted. With an original height of 10, an offset of 1 and an upright height of 6,
        // the top margin is 10 - 1 - 6 = 3. The index is part of the name because several regions
        // may share a name; expectedName() builds the same "name#index".
        frames.append(QJsonObject{{"name", QStringLiteral("%1#%2").arg(region.name).arg(region.index)},
                                  {"x", region.area.x()},
                                  {"y", region.area.y()},
                                  {"w", region.area.width()},
                                  {"h", region.area.height()},
                                  {"rotated", region.rotate},
                                  {"trimX", region.offset.x()},
                                  {"trimY", region.original.height() - region.offset.y() - uprightHeight},
                                  {"sourceW", region.original.width()},
                                  {"sourceH", region.original.height()}});
    }
    return QJsonObject{{"texture", pages.first().textureFile}, {"frames", frames}};
}

// One sprite whose name holds every control character, quotes, a backslash and a
// character beyond ASCII.
PackedTexture controlCharacterTexture()
{
    QString name = QStringLiteral("q\"'\\\u00e9");
    // Starts at 1, so NUL is left out and the name gets the 31 characters from U+0001 to U+001F,
    // tab and line breaks among them.
    for (ushort code = 1; code < 0x20; ++code)
        name += QChar(code);
    PackedSprite sprite(name + QStringLiteral(".png"), 1);
    // Different x and y, and likewise a width unlike the height, so swapped values can't go
    // unnoticed.
    sprite.setPosition(QPoint(3, 4));
    sprite.setFromSprite(exportfixture::processedSprite(sprite.name(), QSize(5, 6), QRect(0, 0, 5, 6)), 0);
    PackedTexture texture;
    texture.setSize(QSize(16, 16));
    texture.addSprite(sprite);
    return texture;
}

} // namespace

class TestExporterConsumers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readersSeeThePackedFrames_data();
    void readersSeeThePackedFrames();

private:
    QString write(const QString& format, const PackedTexture& texture, const QString& fileName);
    ReaderOutcome readerView(const QString& format, const QString& fileName);
    QString expectedName(const QString& format, const PackedSprite& sprite) const;
    QString expectedTexture(const QString& format) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    // Indexed by the rotation flag: element 0 was packed upright, element 1 with rotation allowed.
    PackedTexture m_engineTextures[2];
};

void TestExporterConsumers::initTestCase()
{
    registerSettingsClasses();
    m_settings = exportfixture::fixtureSettings();
    for (bool rotation : {false, true}) {
        // Each of the two packings gets its own folder for its files.
        const QString folder = m_dir.filePath(rotation ? QStringLiteral("turned") : QStringLiteral("upright"));
        m_engineTextures[rotation] = exportfixture::enginePackedTexture(folder, rotation);
        // allSprites() must hold one entry more than sprites(), so that the tests cover a sheet
        // where the two differ; the expected frames are built from allSprites().
        QCOMPARE(m_engineTextures[rotation].allSprites().size(), 6);
        QCOMPARE(m_engineTextures[rotation].sprites().size(), 5);
    }
    // If nothing had been turned, the packed rows would never see a rotated frame and their
    // rotation checks would prove little.
    QVERIFY(m_engineTextures[true].rotatedCount() > 0);
}

void TestExporterConsumers::readersSeeThePackedFrames_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sheet");
    // Each of these formats gets two rows, one with the sheet placed by hand and one with the
    // engine's, so the ten formats make twenty rows before the control character rows are added.
    const char* formats[] = {"cocos2d", "cocos2d-0.99.4", "cocos2d-original", "json", "json-array", "unity",
                             "css", "libgdx", "sparrow", "corona"};
    for (const char* format : formats) {
        QTest::addRow("%s, placed by hand", format) << QString::fromLatin1(format) << "hand";
        QTest::addRow("%s, packed", format) << QString::fromLatin1(format) << "packed";
    }
    // Formats whose strings can hold any character. XML 1.0 has no notation for most
    // control characters, and the libGDX atlas none for line breaks.
    for (const char* format : {"json", "json-array", "css", "corona"})
        QTest::addRow("%s, control characters", format) << QString::fromLatin1(format) << "controls";
}

void TestExporterConsumers::readersSeeThePackedFrames()
{
    QFETCH(QString, format);
    QFETCH(QString, sheet);
    // The format decides whether the sheet may hold turned sprites. Each name in the table above
    // must be registered, as the result is used straight away.
    const bool rotation = DataExporterRegistry::instance().exporter(format)->supportsRotation();
    const PackedTexture texture = sheet == QLatin1String("packed")   ? m_engineTextures[rotation]
                                  : sheet == QLatin1String("hand") ? exportfixture::handPlacedTexture(rotation)
                                                                   : controlCharacterTexture();
    // Format and sheet are both in the file name, so no row overwrites the file of another.
    const QString fileName = write(format, texture, m_dir.filePath(format + QLatin1Char('-') + sheet));
    const ReaderOutcome outcome = readerView(format, fileName);
    if (!outcome.skip.isEmpty())
        QSKIP(qPrintable(outcome.skip));
    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    const QJsonObject& view = outcome.view;

    // A missing key reads as false, so this fails only when a reader reports true.
    QCOMPARE(view.value("executed").toBool(), false);
    // A reader reports only the fields its format has. The contains() tests, here and for the
    // frames below, keep an absent field from being compared as an empty text, 0 or false.
    if (view.contains("texture"))
        QCOMPARE(view.value("texture").toString(), expectedTexture(format));
    if (view.contains("size"))
        QCOMPARE(view.value("size").toArray(), (QJsonArray{texture.size().width(), texture.size().height()}));

    // Frames are matched by name, not by position, so the order in the file doesn't matter here.
    // Two sprites with the same expected name would merge into one entry and leave the hash short
    // for the count below.
    QHash<QString, PackedSprite> expected;
    const QList<PackedSprite> sprites = texture.allSprites();
    for (const PackedSprite& sprite : sprites)
        expected.insert(expectedName(format, sprite), sprite);
    const QJsonArray frames = view.value("frames").toArray();
    QCOMPARE(frames.size(), expected.size());
    for (const QJsonValue& value : frames) {
        const QJsonObject frame = value.toObject();
        const QString name = frame.value("name").toString();
        QVERIFY2(expected.contains(name), qPrintable(name));
        const PackedSprite sprite = expected.value(name);
        const QRect area = sprite.rotatedFrame();
        // toInt() gives 0 for a number with a fraction, so a coordinate that isn't whole fails the
        // comparison unless 0 was expected.
        QCOMPARE(QRect(frame.value("x").toInt(), frame.value("y").toInt(), frame.value("w").toInt(), frame.value("h").toInt()), area);
        if (frame.contains("rotated"))
            QCOMPARE(frame.value("rotated").toBool(), sprite.isRotated());
        if (frame.contains("trimmed"))
            QCOMPARE(frame.value("trimmed").toBool(), sprite.isTrimmed());
        if (frame.contains("trimX")) {
            // Compared as doubles, because toInt() would turn an offset such as 2.5 into 0 and
            // hide what the reader really saw.
            QCOMPARE(QPointF(frame.value("trimX").toDouble(), frame.value("trimY").toDouble()), QPointF(sprite.sourceOffset()));
            QCOMPARE(QSize(frame.value("sourceW").toInt(), frame.value("sourceH").toInt()), sprite.size());
        }
        if (frame.contains("colorRect")) {
            const QRect source = sprite.sourceRect();
            QCOMPARE(frame.value("colorRect").toArray(), (QJsonArray{source.x(), source.y(), source.width(), source.height()}));
        }
    }
}

// Takes a new writer for the format, gives it file name, input and key, and only then writes. It
// returns the file name so that the call can feed readerView() directly. The settings are shared
// by all formats and aren't switched to the one being written; the name passed to createWriter()
// alone picks it.
QString TestExporterConsumers::write(const QString& format, const PackedTexture& texture, const QString& fileName)
{
    const std::unique_ptr<DataExporter> writer = DataExporterRegistry::instance().createWriter(format);
    writer->setFileName(fileName);
    writer->setInput(m_settings.get(), texture);
    writer->setSmartUpdateKey(exportfixture::fixtureSmartUpdateKey());
    writer->write();
    return fileName;
}

// Takes one of two paths: libGDX atlases are read in this process, the rest by a script that
// prints a JSON view. The XML-based formats must pass xmllint before their script runs. Each
// problem returns at once with either skip or failure set.
ReaderOutcome TestExporterConsumers::readerView(const QString& format, const QString& fileName)
{
    ReaderOutcome outcome;
    if (format == QLatin1String("libgdx")) {
        try {
            outcome.view = libGdxView(fileName);
        } catch (const QString& problem) {
            outcome.failure = problem;
        }
        return outcome;
    }
    if (format == QLatin1String("sparrow") || format.startsWith(QLatin1String("cocos2d"))) {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty()) {
            outcome.skip = QStringLiteral("xmllint is not installed (libxml2-utils)");
            return outcome;
        }
        // --nonet keeps xmllint from fetching a DTD over the network, so the result doesn't depend
        // on a connection.
        const ReaderRun check = run(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), fileName});
        if (!check.ok) {
            outcome.failure = QStringLiteral("xmllint: ") + check.problem;
            return outcome;
        }
    }

    const bool lua = format == QLatin1String("corona");
    const QString program = lua ? QStandardPaths::findExecutable(QStringLiteral("lua5.4")) : pythonProgram();
    // The prefix test covers all three cocos2d variants, and whatever matches no branch, here
    // json, json-array and unity, goes to the JSON reader.
    const QString script = lua                                              ? QStringLiteral("read_corona.lua")
                           : format == QLatin1String("css")                 ? QStringLiteral("read_css.py")
                           : format == QLatin1String("sparrow")             ? QStringLiteral("read_sparrow.py")
                           : format.startsWith(QLatin1String("cocos2d"))    ? QStringLiteral("read_plist.py")
                                                                            : QStringLiteral("read_json.py");
    if (program.isEmpty()) {
        outcome.skip = QStringLiteral("no interpreter for %1 (lua5.4, python3)").arg(script);
        return outcome;
    }
    // The import is tried by itself first, so a missing module skips the case, while an error in
    // read_css.py still counts as a failure.
    if (format == QLatin1String("css") && !run(program, {QStringLiteral("-c"), QStringLiteral("import tinycss2")}).ok) {
        outcome.skip = QStringLiteral("the CSS parser tinycss2 is not installed (python3-tinycss2)");
        return outcome;
    }
    const ReaderRun reader = run(program, {readers + script, fileName});
    if (!reader.ok) {
        outcome.failure = script + QStringLiteral(": ") + reader.problem;
        return outcome;
    }
    QJsonParseError error;
    // The script's standard output must be nothing but one JSON object; anything printed beside it
    // would be a parse error. An array at the top would parse but give an empty view, which then
    // fails on the frame count.
    outcome.view = QJsonDocument::fromJson(reader.output, &error).object();
    if (error.error != QJsonParseError::NoError)
        outcome.failure = script + QStringLiteral(" printed no JSON: ") + error.errorString();
    return outcome;
}

QString TestExporterConsumers::expectedName(const QString& format, const PackedSprite& sprite) const
{
    if (format == QLatin1String("sparrow"))
        return sprite.trimmedName();
    if (format == QLatin1String("css")) {
        // The class name comes from the exporter's own helper, so this checks that the file agrees
        // with it rather than how it builds names. The name "button" with the pseudo-class "hover"
        // is looked up as "button:hover"; a null pseudo-class adds no colon.
        const CssClassName className = cssClassName(sprite);
        return className.pseudoClass.isNull() ? className.name : className.name + QLatin1Char(':') + className.pseudoClass;
    }
    if (format == QLatin1String("libgdx")) {
        // Name and index are split by LibGdxRegion and joined in the form that libGdxView() uses.
        const LibGdxRegion region(sprite);
        return QStringLiteral("%1#%2").arg(region.name()).arg(region.index());
    }
    // The remaining formats follow the setting, whereas sparrow above uses the trimmed name
    // whatever it says.
    return m_settings->trimSpriteNames() ? sprite.trimmedName() : sprite.name();
}

QString TestExporterConsumers::expectedTexture(const QString& format) const
{
    // Sparrow names the image by its file name alone; the other formats put the texture sub path
    // in front.
    return format == QLatin1String("sparrow") ? QStringLiteral("sheet.png") : QStringLiteral("img/sheet.png");
}

QTEST_GUILESS_MAIN(TestExporterConsumers)
#include "tst_exporterconsumers.moc"
