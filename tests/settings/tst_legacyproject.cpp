// Project files of the older binary format: reading, checks and conversion.
#include "FakeCatalogs.h"
#include "settings/LegacySettings.h"
#include "settings/Settings.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using Pairs = QList<QPair<QString, QVariant>>;

// Builds project files of the older binary format in a temporary folder and follows them through
// reading, checking and conversion. projectBytes() makes the byte stream, writeProject() and
// writeRaw() put it on disk, and then either LegacySettings reads the stored pairs or
// Settings::loadFromFile() also converts them to a Settings object. Other tests fill a
// LegacySettings in memory with resetToDefaults() and setValue() and convert that directly.
// Failures come as thrown Error objects, which errorOf() turns into a code and a message.
// initTestCase() runs first and supplies the registered classes and the fake catalogs.
class TestLegacyProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyMapGivesInitialValues();
    void headerAndVersions_data();
    void headerAndVersions();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void jpgQualityFallsBackTo80();
    void pathsResolveAgainstTheProject();
    void textureFileNameChecks_data();
    void textureFileNameChecks();
    void storedValuesPassUnchecked();
    void setterChecks_data();
    void setterChecks();
    void dataFormatSideEffects();
    void conversionTables();
    void conversionErrors_data();
    void conversionErrors();
    void textureFormatFollowsFileName_data();
    void textureFormatFollowsFileName();
    void halfSizeVariant_data();
    void halfSizeVariant();
    void convertedProjectSurvivesXml();

private:
    QString writeProject(const Pairs& pairs, const QString& name = QStringLiteral("old.ams"));
    QString writeRaw(const QByteArray& bytes, const QString& name = QStringLiteral("raw.ams"));
    // Fixtures live here and are removed with the test object. Tests reuse the default names, so a
    // later fixture replaces an earlier one of the same name.
    QTemporaryDir m_dir;
};

namespace {

// The stream version is pinned to Qt_4_8 because the encoding of types such as QVariant depends on
// it. Without the pin the fixtures could change with the Qt version that builds the tests. Numbers
// are written big-endian, the QDataStream default.
QByteArray encode(const std::function<void(QDataStream&)>& body)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    body(stream);
    return bytes;
}

// Layout: header text, program version text, format version, compatibility number, one more 32-bit
// number, then the pair count and the pairs. With no pairs the last four bytes are the count, 0;
// several damaged-file rows cut exactly these bytes off to append their own.
QByteArray projectBytes(const Pairs& pairs, const QString& header = QStringLiteral("Atlasmith"), qint32 version = 1,
                        qint32 compatibility = 0)
{
    return encode([&](QDataStream& stream) {
        stream << header << QStringLiteral("2.1.0") << version << compatibility << qint32(0);
        stream << quint32(pairs.size());
        for (const auto& pair : pairs)
            stream << pair.first << pair.second;
    });
}

// Returns the code of the thrown Error, or 0 when the action completes, so 0 can stand for success
// in the tables. The message is left untouched on success; a caller that reuses the string still
// sees the earlier text.
int errorOf(const std::function<void()>& action, QString* message = nullptr)
{
    try {
        action();
    } catch (const Error& error) {
        if (message)
            *message = error.message;
        return error.code;
    }
    return 0;
}

std::unique_ptr<Settings> convert(const LegacySettings& store)
{
    return std::unique_ptr<Settings>(store.convertLegacySettings());
}

} // namespace

void TestLegacyProject::initTestCase()
{
    registerSettingsClasses();
    installFakeCatalogs();
    QVERIFY(m_dir.isValid());
}

QString TestLegacyProject::writeProject(const Pairs& pairs, const QString& name)
{
    return writeRaw(projectBytes(pairs), name);
}

// Opening with WriteOnly empties an existing file, so nothing of a longer earlier fixture remains
// behind the new bytes. A failed write ends the whole run through qFatal, since QVERIFY cannot be
// used in a function that returns a value.
QString TestLegacyProject::writeRaw(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

void TestLegacyProject::emptyMapGivesInitialValues()
{
    std::unique_ptr<Settings> settings(Settings::loadFromFile(writeProject({})));
    QCOMPARE(settings->globalSpriteSettings()->scale(), 1.0);
    QCOMPARE(settings->globalSpriteSettings()->extrude(), 0u);
    QCOMPARE(settings->shapePadding(), 2u);
    QCOMPARE(settings->borderPadding(), 2u);
    QCOMPARE(settings->allowRotation(), true);
    QCOMPARE(settings->globalSpriteSettings()->trimMode(), SpriteSettings::Trim);
    QCOMPARE(settings->algorithmSettings()->sizeConstraints(), AlgorithmSettings::POT);
    QCOMPARE(settings->maxTextureSize(), QSize(2048, 2048));
    QCOMPARE(settings->dataFormat(), QStringLiteral("cocos2d"));
    QCOMPARE(settings->outputFormat(), SettingsBase::RGBA8888);
    QCOMPARE(settings->ditherType(), SettingsBase::NearestNeighbour);
    QCOMPARE(settings->algorithmSettings()->algorithm(), AlgorithmSettings::MaxRects);
    QCOMPARE(settings->algorithmSettings()->basic()->sortBy(), AlgorithmBasicSettings::Best);
    QCOMPARE(settings->algorithmSettings()->basic()->order(), AlgorithmBasicSettings::Ascending);
    QCOMPARE(settings->algorithmSettings()->maxRects()->heuristic(), AlgorithmMaxRectsSettings::Best);
    QCOMPARE(settings->libGdx()->filtering()->x(), LibGDXFiltering::Linear);
    QCOMPARE(settings->andEngine()->minFilter(), AndEngine::Linear);
    QCOMPARE(settings->andEngine()->magFilter(), AndEngine::MagLinear);
    QCOMPARE(settings->andEngine()->wrap()->s(), AndEngineWrap::Clamp);
    QCOMPARE(settings->andEngine()->packageName(), QStringLiteral("Texture"));
    QCOMPARE(settings->globalSpriteSettings()->scaleMode(), Smooth);
    QCOMPARE(settings->dpi(), 72u);
    QCOMPARE(settings->jpgQuality(), 80u);
    QVERIFY(settings->autoSDSettings().isEmpty());
    QCOMPARE(settings->fileFormatVersion(), 1);
    // A converted project counts as modified although nobody edited it: the file on disk still has
    // the old format. Its version is already the current 1.
    QVERIFY(settings->isModified());
}

void TestLegacyProject::headerAndVersions_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("compatibility");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("current") << "Atlasmith" << 1 << 0 << true;
    QTest::newRow("older compatibility") << "Atlasmith" << 1 << -5 << true;
    QTest::newRow("newer compatibility") << "Atlasmith" << 1 << 1 << false;
    QTest::newRow("newer format") << "Atlasmith" << 2 << 0 << false;
    QTest::newRow("wrong case header") << "atlasmith" << 1 << 0 << false;
}

void TestLegacyProject::headerAndVersions()
{
    QFETCH(QString, header);
    QFETCH(int, version);
    QFETCH(int, compatibility);
    QFETCH(bool, accepted);
    const QString path = writeRaw(projectBytes({}, header, version, compatibility));
    QString message;
    const int code = errorOf([&] { LegacySettings().readLegacyProject(path); }, &message);
    if (accepted) {
        QCOMPARE(code, 0);
    } else if (header != QLatin1String("Atlasmith")) {
        // The header is compared first and case-sensitively. If it does not match, the version
        // fields mean nothing, so the message names neither file nor version.
        QCOMPARE(code, 22);
        QCOMPARE(message, QStringLiteral("File format error"));
    } else {
        QCOMPARE(code, 22);
        QVERIFY(message.startsWith(QStringLiteral("Can't open file %1 for reading:\nFile was created with incompatible "
                                                  "Atlasmith Version 2.1.0\nPlease check ").arg(path)));
        QVERIFY(message.endsWith(QLatin1String(" for an update!")));
    }
}

void TestLegacyProject::damagedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray complete = projectBytes({{QStringLiteral("dpi"), 96}, {QStringLiteral("scaleMode"), QStringLiteral("fast")}});
    // The final value "fast" takes 8 bytes as UTF-16, so removing 3 leaves 5 and ends the file
    // inside a character.
    QTest::newRow("last pair cut off") << complete.left(complete.size() - 3);
    // The header text takes 4 + 18 bytes and the length of "2.1.0" another 4, so a cut at 30 falls
    // after two of its five characters.
    QTest::newRow("header only") << complete.left(30);
    QTest::newRow("short header") << QByteArray("\x00\x00", 2);
    // The empty project's count of 0 is replaced by 2147483647 with no pairs behind it. Reading
    // has to stop at the end of the data and must not rely on the count for a loop or an
    // allocation.
    QTest::newRow("huge pair count") << projectBytes({}).left(projectBytes({}).size() - 4) + QByteArray("\x7f\xff\xff\xff", 4);
    QTest::newRow("huge string length") << projectBytes({}).left(projectBytes({}).size() - 4)
                                                  + encode([](QDataStream& s) { s << quint32(1) << quint32(0x7ffffff0); });
    // A string length counts bytes of UTF-16 and must be even; 3 cannot be a whole number of
    // characters.
    QTest::newRow("odd string length") << projectBytes({}).left(projectBytes({}).size() - 4)
                                                 + encode([](QDataStream& s) { s << quint32(1) << quint32(3) << quint8(0) << quint8(65) << quint8(0); });
    // 9999 stands where the type number of the value belongs, and the reader has to refuse a
    // number it does not know. The byte after it is the null flag that QVariant writes in this
    // stream version.
    QTest::newRow("unknown value type") << projectBytes({}).left(projectBytes({}).size() - 4)
                                                  + encode([](QDataStream& s) { s << quint32(1) << QStringLiteral("dpi") << quint32(9999) << quint8(0); });
    // Type number 11 is QVariant::StringList. The list claims 1073741824 entries and the file ends
    // right there, so reserving space by that number could exhaust memory before the damage is
    // noticed.
    QTest::newRow("huge string list") << projectBytes({}).left(projectBytes({}).size() - 4)
                                                + encode([](QDataStream& s) {
                                                      s << quint32(1) << QStringLiteral("fileList") << quint32(11) << quint8(0) << quint32(0x40000000);
                                                  });
}

void TestLegacyProject::damagedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    const QString path = writeRaw(bytes);
    QString message;
    QCOMPARE(errorOf([&] { delete Settings::loadFromFile(path); }, &message), 22);
    QVERIFY(message == QLatin1String("File format error") || message.contains(QLatin1String("incompatible")));
}

void TestLegacyProject::jpgQualityFallsBackTo80()
{
    // The second value is an int variant that is null: read as a number it would give 0, a
    // valid-looking quality. Both it and -1 count as not set and become 80, while a real value
    // such as 35 is kept.
    for (const QVariant& stored : {QVariant(-1), QVariant(QVariant::Int)}) {
        LegacySettings store;
        store.readLegacyProject(writeProject({{QStringLiteral("jpgQuality"), stored}}));
        QCOMPARE(store.intValue(QStringLiteral("jpgQuality")), 80);
    }
    LegacySettings store;
    store.readLegacyProject(writeProject({{QStringLiteral("jpgQuality"), 35}}));
    QCOMPARE(store.intValue(QStringLiteral("jpgQuality")), 35);
}

void TestLegacyProject::pathsResolveAgainstTheProject()
{
    // Relative names are joined to the folder of the project file and cleaned: out/../sheet.png
    // ends up directly in that folder. Absolute names pass unchanged. An empty list entry becomes
    // the folder itself and is not dropped, so list positions stay the same.
    const QString path = writeProject({{QStringLiteral("textureFileName"), QStringLiteral("out/../sheet.png")},
                                       {QStringLiteral("dataFileName"), QStringLiteral("/data/sheet.plist")},
                                       {QStringLiteral("fileList"), QStringList{QStringLiteral("a/./b.png"), QString(), QStringLiteral("/abs/c.png")}}});
    LegacySettings store;
    store.readLegacyProject(path);
    const QString dir = m_dir.path();
    QCOMPARE(store.stringValue(QStringLiteral("textureFileName")), dir + QStringLiteral("/sheet.png"));
    QCOMPARE(store.stringValue(QStringLiteral("dataFileName")), QStringLiteral("/data/sheet.plist"));
    QCOMPARE(store.stringListValue(QStringLiteral("fileList")),
             QStringList({dir + QStringLiteral("/a/b.png"), dir, QStringLiteral("/abs/c.png")}));
}

void TestLegacyProject::textureFileNameChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // Endings are compared without regard to case. An empty name means that no file is chosen and
    // is accepted, whereas .jpeg is refused even though .jpg is in the supported list.
    QTest::newRow("upper-case png") << "sheet.PNG" << 0;
    QTest::newRow("pvr.ccz") << "sheet.pvr.ccz" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("jpeg") << "sheet.jpeg" << 20;
    QTest::newRow("bmp") << "sheet.bmp" << 20;
    QTest::newRow("java ok") << "Sheet.JAVA" << 0;
    QTest::newRow("java wrong") << "Sheet.kt" << 20;
}

void TestLegacyProject::textureFileNameChecks()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    // The data tag decides which key is stored: rows starting with java check andengine-java, the
    // others textureFileName. A new row for the Java name must keep that prefix.
    const bool isJava = QTest::currentDataTag() && QByteArray(QTest::currentDataTag()).startsWith("java");
    const QString key = isJava ? QStringLiteral("andengine-java") : QStringLiteral("textureFileName");
    QString message;
    const QString path = writeProject({{key, name}});
    QCOMPARE(errorOf([&] { LegacySettings().readLegacyProject(path); }, &message), code);
    if (code != 0) {
        QCOMPARE(message, isJava ? QStringLiteral("Java file name must end with .java")
                                 : QStringLiteral("Texture file format not supported. Supported formats are .png .jpg .pvr .pvr.ccz .pvr.gz"));
    }
}

void TestLegacyProject::storedValuesPassUnchecked()
{
    LegacySettings store;
    // Reading stores these pairs as they are and leaves the range checks to setCheckedValue(): 0
    // is accepted here for trimThreshold, although setterChecks() shows it refused there. Unknown
    // keys are kept too.
    store.readLegacyProject(writeProject({{QStringLiteral("trimThreshold"), 0},
                                          {QStringLiteral("scale"), 0.1},
                                          {QStringLiteral("somethingElse"), QStringLiteral("kept")},
                                          {QStringLiteral("dpi"), 144},
                                          {QStringLiteral("dpi"), 300}}));
    QCOMPARE(store.intValue(QStringLiteral("trimThreshold")), 0);
    QCOMPARE(store.floatValue(QStringLiteral("scale")), 0.1f);
    QVERIFY(store.contains(QStringLiteral("somethingElse")));
    // dpi occurs twice in the file, 144 before 300, and the first one wins. An insert that
    // overwrites would give 300.
    QCOMPARE(store.intValue(QStringLiteral("dpi")), 144);
}

void TestLegacyProject::setterChecks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("scale zero") << "scale" << QVariant(0.0f) << 23 << "scale must be a positive floating point number";
    // NaN compares false with everything, so a check written as scale <= 0 would let it pass; the
    // condition has to be phrased as not greater than 0.
    QTest::newRow("scale nan") << "scale" << QVariant(std::numeric_limits<float>::quiet_NaN()) << 23
                               << "scale must be a positive floating point number";
    QTest::newRow("extrude") << "extrude" << QVariant(-1) << 24 << "extrude must be a positive number";
    QTest::newRow("threshold low") << "trimThreshold" << QVariant(0) << 24 << "trimThreshold must be 1..255";
    QTest::newRow("threshold high") << "trimThreshold" << QVariant(256) << 24 << "trimThreshold must be 1..255";
    QTest::newRow("inner") << "innerPadding" << QVariant(-2) << 26 << "innerPadding must be a positive number";
    QTest::newRow("shape") << "shapePadding" << QVariant(-2) << 26 << "shapePadding must be a positive number";
    QTest::newRow("border") << "borderPadding" << QVariant(-2) << 27 << "borderPadding must be a positive number";
    QTest::newRow("min filter") << "andengine-minfilter" << QVariant("Linear") << 32
                                << "Supported filter formats for min filter: nearest, linear, linear_mipmap_linear, "
                                   "linear_mipmap_nearest, nearest_mipmap_linear, nearest_mipmap_nearest";
    QTest::newRow("mag filter") << "andengine-magfilter" << QVariant("bilinear") << 32
                                << "Supported filter formats for mag filter: nearest, linear";
    QTest::newRow("wrap") << "andengine-wraps" << QVariant("mirror") << 32 << "Supported wrap settings are: clamp, repeat";
    QTest::newRow("scale mode") << "scaleMode" << QVariant("Smooth") << 16
                                << "Scale mode must either be \"smooth\", \"fast\" , \"scale2x\", \"eagle\"";
    QTest::newRow("algorithm") << "algorithm" << QVariant("maxrects") << 18
                               << "Unknown algorithm: maxrects\nAvailable algorithms: MaxRects, Basic";
    QTest::newRow("data format") << "dataFormat" << QVariant("xml") << 19
                                 << "Unknown format: xml\nAvailable formats: cocos2d, css, npot";
    QTest::newRow("accepted hq2x") << "scaleMode" << QVariant("hq2x") << 0 << "";
    QTest::newRow("accepted threshold") << "trimThreshold" << QVariant(255) << 0 << "";
}

void TestLegacyProject::setterChecks()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, code);
    QFETCH(QString, message);
    LegacySettings store;
    store.resetToDefaults();
    // Taken after the reset, so that a refused value can be shown to leave the stored one alone.
    // If a key has no stored value, both reads give an invalid QVariant, and these compare equal.
    const QVariant before = store.value(key, QVariant());
    QString actual;
    QCOMPARE(errorOf([&] { store.setCheckedValue(key, value); }, &actual), code);
    QCOMPARE(actual, message);
    if (code != 0)
        QCOMPARE(store.value(key, QVariant()), before);

    // The two index setters take a number and reject one outside their range, here 13 and 6. As an
    // output format 6 is valid and stores the text BGRA8888; the store holds names, not numbers.
    QCOMPARE(errorOf([&] { store.setOutputFormat(13); }, &actual), 16);
    QCOMPARE(actual, QStringLiteral("Unknown outputFormat"));
    QCOMPARE(errorOf([&] { store.setDitherType(6); }, &actual), 17);
    store.setOutputFormat(6);
    QCOMPARE(store.stringValue(QStringLiteral("outputFormat")), QStringLiteral("BGRA8888"));
}

void TestLegacyProject::dataFormatSideEffects()
{
    LegacySettings store;
    store.resetToDefaults();
    // Choosing a data format also rewrites other switches: css turns rotation, trimming and free
    // size off, and npot then turns free size on again. The order of setDataFormat() and later
    // setValue() calls therefore matters.
    store.setDataFormat(QStringLiteral("css"));
    QCOMPARE(store.boolValue(QStringLiteral("allowRotation")), false);
    QCOMPARE(store.boolValue(QStringLiteral("trim")), false);
    QCOMPARE(store.boolValue(QStringLiteral("allowFreeSize")), false);
    store.setDataFormat(QStringLiteral("npot"));
    QCOMPARE(store.boolValue(QStringLiteral("allowFreeSize")), true);
    QCOMPARE(store.stringValue(QStringLiteral("dataFormat")), QStringLiteral("npot"));
}

void TestLegacyProject::conversionTables()
{
    LegacySettings store;
    store.resetToDefaults();
    // setValue() stores without checking, so the texts below reach the conversion tables directly.
    // Several differ from the enum names, for example "PVRTC4 (no alpha)" becomes PVRTC4_NOALPHA
    // and "Atkinson+Alpha" becomes AtkinsonAlpha.
    store.setValue(QStringLiteral("crop"), true);
    store.setValue(QStringLiteral("allowFreeSize"), true);
    store.setValue(QStringLiteral("scaleMode"), QStringLiteral("hq2x"));
    store.setValue(QStringLiteral("outputFormat"), QStringLiteral("PVRTC4 (no alpha)"));
    store.setValue(QStringLiteral("ditherType"), QStringLiteral("Atkinson+Alpha"));
    store.setValue(QStringLiteral("andengine-minfilter"), QStringLiteral("nearest_mipmap_linear"));
    store.setValue(QStringLiteral("andengine-wrapt"), QStringLiteral("repeat"));
    store.setValue(QStringLiteral("algorithm"), QStringLiteral("Basic"));
    store.setValue(QStringLiteral("basic-sort-by"), QStringLiteral("circumference"));
    store.setValue(QStringLiteral("basic-order"), QStringLiteral("descending"));
    store.setValue(QStringLiteral("maxrects-heuristics"), QStringLiteral("contactPoint"));
    store.setValue(QStringLiteral("libGdxFilteringY"), QStringLiteral("MipMapNearestLinear"));
    store.setValue(QStringLiteral("ignoreFilesList"), QStringList{QStringLiteral("x.*")});
    store.setValue(QStringLiteral("extrude"), 3);
    std::unique_ptr<Settings> settings = convert(store);
    QCOMPARE(settings->globalSpriteSettings()->trimMode(), SpriteSettings::CropKeepPos);
    QCOMPARE(settings->algorithmSettings()->sizeConstraints(), AlgorithmSettings::AnySize);
    QCOMPARE(settings->globalSpriteSettings()->scaleMode(), Hq2x);
    QCOMPARE(settings->outputFormat(), SettingsBase::PVRTC4_NOALPHA);
    QCOMPARE(settings->ditherType(), SettingsBase::AtkinsonAlpha);
    QCOMPARE(settings->andEngine()->minFilter(), AndEngine::NearestMipmapLinear);
    QCOMPARE(settings->andEngine()->wrap()->t(), AndEngineWrap::Repeat);
    QCOMPARE(settings->andEngine()->wrap()->s(), AndEngineWrap::Clamp);
    QCOMPARE(settings->algorithmSettings()->algorithm(), AlgorithmSettings::Basic);
    QCOMPARE(settings->algorithmSettings()->basic()->sortBy(), AlgorithmBasicSettings::Circumference);
    QCOMPARE(settings->algorithmSettings()->basic()->order(), AlgorithmBasicSettings::Descending);
    QCOMPARE(settings->algorithmSettings()->maxRects()->heuristic(), AlgorithmMaxRectsSettings::ContactPoint);
    QCOMPARE(settings->libGdx()->filtering()->y(), LibGDXFiltering::MipMapNearestLinear);
    QCOMPARE(settings->ignoreFileList(), QStringList{QStringLiteral("x.*")});
    QCOMPARE(settings->globalSpriteSettings()->extrude(), 3u);

    store.setValue(QStringLiteral("crop"), false);
    store.setValue(QStringLiteral("trim"), false);
    // setCheckedValue() refuses this spelling, but a stored one converts to Smooth instead of
    // raising an error.
    store.setValue(QStringLiteral("scaleMode"), QStringLiteral("Smooth"));
    store.setValue(QStringLiteral("outputFormat"), QStringLiteral("RGBA4444"));
    settings = convert(store);
    QCOMPARE(settings->globalSpriteSettings()->trimMode(), SpriteSettings::None);
    QCOMPARE(settings->globalSpriteSettings()->scaleMode(), Smooth);
    QCOMPARE(settings->outputFormat(), SettingsBase::RGBA4444);

    store.setValue(QStringLiteral("trim"), true);
    store.setDataFormat(QStringLiteral("css")); // no rotation, no trimming
    store.setValue(QStringLiteral("trim"), true);
    store.setValue(QStringLiteral("allowRotation"), true);
    // trim and allowRotation were set back to true after css had cleared them. Conversion looks at
    // the data format again and still ends with no rotation and trim mode None, so a file with
    // contradictory switches opens consistently.
    settings = convert(store);
    QCOMPARE(settings->allowRotation(), false);
    QCOMPARE(settings->globalSpriteSettings()->trimMode(), SpriteSettings::None);
}

void TestLegacyProject::conversionErrors_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("data format") << "dataFormat" << "json" << 19 << "Unknown format: json\nAvailable formats: cocos2d, css, npot";
    QTest::newRow("pixel format") << "outputFormat" << "RGBA9999" << 16 << "Unknown output format: RGBA9999";
    QTest::newRow("dither") << "ditherType" << "Bayer" << 17 << "Unknown ditherType: Bayer";
    // The libGDX filters are stored under the enum's own keys, and a wrong one gives the code 55
    // and the message of GEnumInfo; the other rows have error texts of their own.
    QTest::newRow("libgdx filter") << "libGdxFilteringX" << "Fancy" << 55
                                   << "Fancy is not element of enum Filtering. Possible values are Nearest, Linear, MipMap, "
                                      "MipMapNearestNearest, MipMapLinearNearest, MipMapNearestLinear, MipMapLinearLinear";
    QTest::newRow("algorithm") << "algorithm" << "Guillotine" << 18 << "Unknown algorithm: Guillotine\nAvailable algorithms: MaxRects, Basic";
}

void TestLegacyProject::conversionErrors()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString path = writeProject({{key, value}});
    QString actual;
    // Reading accepts these values; the error arises in the conversion that loadFromFile() runs
    // after it. The delete only matters if no error is thrown, and then frees the result.
    QCOMPARE(errorOf([&] { delete Settings::loadFromFile(path); }, &actual), code);
    QCOMPARE(actual, message);
}

void TestLegacyProject::textureFormatFollowsFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("pvr") << "/t/sheet.pvr" << int(SettingsBase::pvr2);
    QTest::newRow("upper-case pvr.gz") << "/t/sheet.PVR.GZ" << int(SettingsBase::pvr2gz);
    QTest::newRow("ccz") << "/t/sheet.pvr.ccz" << int(SettingsBase::pvr2ccz);
    QTest::newRow("jpg") << "/t/sheet.jpg" << int(SettingsBase::jpg);
    QTest::newRow("tga stays") << "/t/sheet.tga" << int(SettingsBase::png);
}

void TestLegacyProject::textureFormatFollowsFileName()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    LegacySettings store;
    store.resetToDefaults();
    store.setValue(QStringLiteral("textureFileName"), name);
    QCOMPARE(int(convert(store)->textureFormat()), format);
}

void TestLegacyProject::halfSizeVariant_data()
{
    QTest::addColumn<bool>("autoSD");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mainExtension");
    QTest::addColumn<QString>("variantExtension");
    // The main extension is the marker found in the texture name together with the dot behind it,
    // and the variant gets the matching half-size marker: -ipadhd. pairs with -ipad., the other
    // markers with a bare dot.
    QTest::newRow("ipadhd") << true << "/art/sheet-ipadhd.png" << "-ipadhd." << "-ipad.";
    QTest::newRow("hd") << true << "/art/sheet-hd.png" << "-hd." << ".";
    // "sheet@2x." also ends in "2x.", so the longer marker has to be tried first; otherwise the @
    // would stay in the base name.
    QTest::newRow("@2x") << true << "/art/sheet@2x.png" << "@2x." << ".";
    QTest::newRow("2x") << true << "/art/sheet2x.png" << "2x." << ".";
    // The folder art-hd.old contains "-hd.", which a search through the whole path would find.
    // With no marker in the file name the main extension stays empty, but the variant is still
    // made.
    QTest::newRow("folder name is not looked at") << true << "/art-hd.old/sheet.png" << "" << ".";
    QTest::newRow("off") << false << "/art/sheet-hd.png" << "" << "";
}

void TestLegacyProject::halfSizeVariant()
{
    QFETCH(bool, autoSD);
    QFETCH(QString, name);
    QFETCH(QString, mainExtension);
    QFETCH(QString, variantExtension);
    LegacySettings store;
    store.resetToDefaults();
    store.setValue(QStringLiteral("autoSD"), autoSD);
    store.setValue(QStringLiteral("textureFileName"), name);
    std::unique_ptr<Settings> settings = convert(store);
    QCOMPARE(settings->mainExtension(), mainExtension);
    QCOMPARE(settings->autoSDSettings().size(), autoSD ? 1 : 0);
    if (autoSD) {
        AutoSDSettings* variant = settings->autoSDSettings().first();
        QCOMPARE(variant->scale(), 0.5);
        QCOMPARE(variant->extension(), variantExtension);
        QCOMPARE(variant->parent(), settings.get());
    }
}

void TestLegacyProject::convertedProjectSurvivesXml()
{
    // 0.5f is exact in binary, so the float in the file and the double in Settings compare equal;
    // 0.1f and 0.1 would not.
    const QString path = writeProject({{QStringLiteral("allowFreeSize"), true}, {QStringLiteral("trim"), false},
                                       {QStringLiteral("scale"), 0.5f}});
    std::unique_ptr<Settings> settings(Settings::loadFromFile(path));
    QCOMPARE(settings->globalSpriteSettings()->scale(), 0.5);
    const QString xml = m_dir.filePath(QStringLiteral("converted.ams"));
    // The XML file gets the same .ams ending as the binary one, so loadFromFile() has to tell the
    // two formats apart by content.
    settings->saveToFile(xml);
    std::unique_ptr<Settings> reopened(Settings::loadFromFile(xml));
    QCOMPARE(reopened->algorithmSettings()->sizeConstraints(), AlgorithmSettings::AnySize);
    QCOMPARE(reopened->globalSpriteSettings()->trimMode(), SpriteSettings::None);
    // Unlike the fresh conversion, which starts as modified, the saved XML already has the current
    // version and needs no upgrade.
    QVERIFY(!reopened->isModified());
}

QTEST_GUILESS_MAIN(TestLegacyProject)
#include "tst_legacyproject.moc"
