// Project XML files: writing, reading, round trips, file names, errors, stored defaults.
#include "FakeCatalogs.h"
#include "SettingsSnapshot.h"
#include "settings/core/GSettings.h"
#include "settings/serializable/GSerializableReader.h"
#include "settings/serializable/GSerializableWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/resource.h>

// Writes and reads XML projects through Settings::saveToFile() and loadFromFile() and compares the
// results as text, as snapshots or value by value. project() wraps a fragment in the document
// frame, write() puts it into a temporary folder, and errorCode() catches the Error a bad file
// causes. Defaults kept in the application settings are tested too, and initTestCase() redirects
// these into the same folder before they are first used. The stored defaults and the process-wide
// file size limit are shared between tests, so a test that changes them clears or restores them.
class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultDocumentMatchesGoldenFile();
    void everyPropertyRoundTrips();
    void fileNamesAreRelativeAndFollowTheProject();
    void doubleTexts_data();
    void doubleTexts();
    void readerErrors_data();
    void readerErrors();
    void lenientReads();
    void olderKeysAndUpgrade();
    void byteOrderMarkAndLeadingSpaceOpen();
    void rootMustBeAProject();
    void emptyFileGivesDefaults();
    void failedSaveKeepsFileAndModifiedFlag();
    void storedDefaults();
    void newProjectReopensAsSaved();
    void toByteArrayIsCompactAndTracksChanges();

private:
    QString write(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

namespace {

const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data version=\"1.0\">";

QByteArray project(const QByteArray& body)
{
    return header + "<struct type=\"Settings\">" + body + "</struct></data>";
}

// message must point to a string, since it is written without a null check. If nothing is thrown
// it keeps its old text and the result is 0.
int errorCode(const std::function<void()>& action, QString* message)
{
    try {
        action();
    } catch (const Error& error) {
        *message = error.message;
        return error.code;
    }
    return 0;
}

} // namespace

void TestProjectFile::initTestCase()
{
    registerSettingsClasses();
    installFakeCatalogs();
    QVERIFY(m_dir.isValid());
    // Must come before the first GSettings object, because setPath() does not affect settings
    // objects that already exist. Without it storedDefaults() could overwrite and remove the
    // settings of the person running the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithTests"));
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
}

QString TestProjectFile::write(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

void TestProjectFile::defaultDocumentMatchesGoldenFile()
{
    Settings settings;
    const QString path = m_dir.filePath(QStringLiteral("default.ams"));
    settings.saveToFile(path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Key order, indentation and the text form of values are all part of this comparison. A
    // deliberate change to the written format therefore needs the golden file updated with it.
    QFile golden(QStringLiteral(ATLASMITH_TEST_DATA "/settings/default.ams"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), QString::fromUtf8(golden.readAll()));
}

void TestProjectFile::everyPropertyRoundTrips()
{
    Settings settings;
    const QStringList defaults = settingsSnapshot(&settings);
    // A file without the current version is upgraded on loading and then counts as modified, which
    // would break the isModified() check on the loaded project.
    settings.setFileFormatVersion(1);
    settings.setVariation(QStringLiteral("retina & <more>"));
    settings.setAllowRotation(false);
    settings.setQuiet(true);
    settings.setPremultiplyAlpha(true);
    settings.setShapeDebug(true);
    settings.setDpi(300);
    settings.setDataFormat(QStringLiteral("css"));
    settings.setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet{n}.png"))));
    settings.setFlipPVR(true);
    settings.setDitherType(SettingsBase::AtkinsonAlpha);
    settings.setBackgroundColor(0x80ff0000u);
    settings.libGdx()->filtering()->setX(LibGDXFiltering::MipMapLinearLinear);
    settings.libGdx()->filtering()->setY(LibGDXFiltering::Nearest);
    settings.setShapePadding(5);
    settings.setJpgQuality(55);
    settings.setPngOptimizationLevel(3);
    settings.setTextureSubPath(QStringLiteral("assets/"));
    settings.setTextureFormat(SettingsBase::pvr2ccz);
    settings.setBorderPadding(0);
    settings.setMaxTextureSize(QSize(4096, 1024));
    settings.setFixedTextureSize(QSize(512, -1));
    settings.setReduceBorderArtifacts(true);
    AlgorithmSettings* algorithm = settings.algorithmSettings();
    algorithm->setAlgorithm(AlgorithmSettings::Basic);
    algorithm->setFreeSizeMode(AlgorithmSettings::Fast);
    algorithm->setSizeConstraints(AlgorithmSettings::NPOT);
    algorithm->setForceSquared(true);
    algorithm->setForceWordAligned(true);
    algorithm->maxRects()->setHeuristic(AlgorithmMaxRectsSettings::BottomLeft);
    algorithm->basic()->setSortBy(AlgorithmBasicSettings::Circumference);
    algorithm->basic()->setOrder(AlgorithmBasicSettings::Descending);
    AndEngine* andEngine = settings.andEngine();
    andEngine->setMinFilter(AndEngine::NearestMipmapNearest);
    andEngine->setPackageName(QStringLiteral("com.example.game"));
    andEngine->setJavaFileName(GFileName(m_dir.filePath(QStringLiteral("src/Sheet.java"))));
    andEngine->wrap()->setS(AndEngineWrap::Repeat);
    andEngine->wrap()->setT(AndEngineWrap::Repeat);
    andEngine->setMagFilter(AndEngine::MagNearest);
    settings.setDataFileName(GFileName(m_dir.filePath(QStringLiteral("out/sheet.plist"))));
    settings.setMainExtension(QStringLiteral("-hd"));
    settings.setForceIdenticalLayout(true);
    settings.setOutputFormat(SettingsBase::ETC1);
    settings.setAutoAliasEnabled(false);
    settings.setTrimSpriteNames(true);
    SpriteSettings* sprite = settings.globalSpriteSettings();
    // Doubles are saved with six significant digits. 0.375 and the variant scales 0.5 and 0.25
    // survive that unchanged; a value such as 1.0 / 3 would not.
    sprite->setScale(0.375);
    sprite->setScaleMode(Eagle);
    sprite->setInnerPadding(1);
    sprite->setExtrude(2);
    sprite->setTrimThreshold(9);
    sprite->setTrimMode(SpriteSettings::CropKeepPos);
    sprite->setHeuristicMask(true);
    // The list holds a folder, a file outside the project and a.png twice, so loading may neither
    // sort the entries nor drop duplicates.
    settings.setFileList(GFileNameList(QStringList{m_dir.filePath(QStringLiteral("sprites")), m_dir.filePath(QStringLiteral("a.png")),
                                                   QStringLiteral("/elsewhere/b.png"), m_dir.filePath(QStringLiteral("a.png"))}));
    settings.setIgnoreFileList({QStringLiteral(".*_old\\.png"), QStringLiteral("  spaced  ")});
    settings.setReplaceList({QStringLiteral("^icon_=ui/")});
    settings.setCommonDivisorX(4);
    settings.setCommonDivisorY(8);
    for (double scale : {0.5, 0.25}) {
        auto* variant = new AutoSDSettings();
        variant->setScale(scale);
        variant->setExtension(QStringLiteral("-sd%1").arg(scale));
        variant->setAcceptFractionalValues(true);
        variant->setMaxTextureSize(QSize(1024, 1024));
        settings.appendAutoSDSettings(variant);
    }

    const QStringList expected = settingsSnapshot(&settings);
    // The three older switches and verbose are not saved; everything else differs from its default.
    int unchanged = 0;
    // Counts the lines that still equal a default. A property added to the snapshot but not set
    // above raises the count past 5, which is the reminder to extend this test; otherwise a value
    // lost in saving would look like a match.
    for (const QString& line : expected)
        unchanged += defaults.contains(line) ? 1 : 0;
    QCOMPARE(unchanged, 5); // allowFreeSize, verbose, trim, crop, scaleMode (enum without text form)

    const QString path = m_dir.filePath(QStringLiteral("full.ams"));
    settings.saveToFile(path);
    QVERIFY(!settings.isModified());
    std::unique_ptr<Settings> loaded(Settings::loadFromFile(path));
    QCOMPARE(settingsSnapshot(loaded.get()), expected);
    QVERIFY(!loaded->isModified());
    for (AutoSDSettings* variant : loaded->autoSDSettings())
        QCOMPARE(variant->parent(), loaded.get());
}

void TestProjectFile::fileNamesAreRelativeAndFollowTheProject()
{
    const QString first = m_dir.filePath(QStringLiteral("move/one"));
    QDir().mkpath(first + QStringLiteral("/sprites"));
    Settings settings;
    settings.setFileFormatVersion(1);
    settings.setFileList(GFileNameList(QStringList{first + QStringLiteral("/sprites/hero.png")}));
    settings.setTextureFileName(GFileName(m_dir.filePath(QStringLiteral("move/out/sheet.png"))));
    settings.saveToFile(first + QStringLiteral("/game.ams"));

    QFile saved(first + QStringLiteral("/game.ams"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    QVERIFY(text.contains("<filename>sprites/hero.png</filename>"));
    QVERIFY(text.contains("<filename>../out/sheet.png</filename>"));

    // The copy lies one level deeper in another tree, and no sprites are copied with it. The
    // stored sprites/hero.png and ../out/sheet.png are joined to the new folder, giving
    // moved/deeper/two/sprites/hero.png and moved/deeper/out/sheet.png; the files need not exist.
    const QString second = m_dir.filePath(QStringLiteral("moved/deeper/two"));
    QDir().mkpath(second);
    QVERIFY(QFile::copy(first + QStringLiteral("/game.ams"), second + QStringLiteral("/game.ams")));
    std::unique_ptr<Settings> loaded(Settings::loadFromFile(second + QStringLiteral("/game.ams")));
    QCOMPARE(loaded->fileList().toStringList(), QStringList{second + QStringLiteral("/sprites/hero.png")});
    QCOMPARE(loaded->textureFileName().toString(), m_dir.filePath(QStringLiteral("moved/deeper/out/sheet.png")));
    QCOMPARE(loaded->dataFileName().toString(), QString()); // an empty name stays empty
}

void TestProjectFile::doubleTexts_data()
{
    // readBack differs from value where six significant digits lose something: 1234567 is written
    // as 1.23457e+06 and comes back as 1234570.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("readBack");
    QTest::newRow("one") << 1.0 << "1" << 1.0;
    QTest::newRow("half") << 0.5 << "0.5" << 0.5;
    QTest::newRow("third") << 1.0 / 3 << "0.333333" << 0.333333;
    QTest::newRow("small") << 0.00001 << "1e-05" << 0.00001;
    QTest::newRow("large") << 1234567.0 << "1.23457e+06" << 1234570.0;
    QTest::newRow("many digits") << 0.123456789 << "0.123457" << 0.123457;
}

void TestProjectFile::doubleTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, readBack);
    SpriteSettings sprite;
    sprite.setScale(value);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The braces end the writer before the buffer is read. What it wrote is a bare struct
        // without the document frame, so it can serve as the value after the globalSpriteSettings
        // key.
        GSerializableWriter writer(QDir::current(), &buffer);
        writer << static_cast<const GSerializable*>(&sprite);
    }
    QVERIFY(buffer.data().contains("<double>" + text.toLatin1() + "</double>"));
    const QString path = write(QStringLiteral("double.ams"), project("<key>globalSpriteSettings</key>" + buffer.data()));
    std::unique_ptr<Settings> loaded(Settings::loadFromFile(path));
    QCOMPARE(loaded->globalSpriteSettings()->scale(), readBack);
}

void TestProjectFile::readerErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("no data root") << QByteArray("<?xml version=\"1.0\"?><project/>") << 39
                                  << "No <data> element found at the top-level of the file (project)!";
    QTest::newRow("value of wrong kind") << project("<key>dpi</key><int>3</int>") << 39
                                         << "Trying to parse a node of type int as uint (line 2)";
    // There is no node after the key, so the type name in the message is empty, which leaves two
    // spaces, and the line is -1.
    QTest::newRow("missing value") << project("<key>dpi</key>") << 39 << "Trying to parse a node of type  as uint (line -1)";
    QTest::newRow("no key") << project("<string>dpi</string>") << 39 << "<key> missign in <struct>";
    // The enum type must carry its class name. A wrong type is an error even though the key Trim
    // is valid; the next row has the right type and fails on the lower-case key instead, with the
    // code of GEnumInfo.
    QTest::newRow("enum type") << project("<key>globalSpriteSettings</key><struct type=\"SpriteSettings\"><key>trimMode</key>"
                                          "<enum type=\"TrimMode\">Trim</enum></struct>")
                               << 39 << "Trying to parse node of enum type TrimMode as SpriteSettings::TrimMode (line 2)";
    QTest::newRow("enum key") << project("<key>globalSpriteSettings</key><struct type=\"SpriteSettings\"><key>trimMode</key>"
                                         "<enum type=\"SpriteSettings::TrimMode\">trim</enum></struct>")
                              << 55 << "trim is not element of enum TrimMode. Possible values are None, Trim, Crop, CropKeepPos";
    QTest::newRow("child of wrong class") << project("<key>libGdx</key><struct type=\"AndEngine\"/>") << 39
                                          << "Can't create instance of AndEngine";
    QTest::newRow("child not a struct") << project("<key>libGdx</key><string/>") << 39
                                        << "Trying to parse a node of type string as struct";
    QTest::newRow("struct without type") << QByteArray(header + "<struct/></data>") << 39 << "Can't create instance of ";
    QTest::newRow("list not an array") << project("<key>fileList</key><string/>") << 39
                                       << "Trying to parse a node of type string as array";
    QTest::newRow("size without key") << project("<key>maxTextureSize</key><QSize><int>4</int></QSize>") << 39
                                      << "<key> missign in <QSize>";
}

void TestProjectFile::readerErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString path = write(QStringLiteral("broken.ams"), content);
    QString actual;
    QCOMPARE(errorCode([&] { delete Settings::loadFromFile(path); }, &actual), code);
    QCOMPARE(actual, message);

    QString parserMessage;
    // The unclosed elements already fail as XML. The wording is the parser's own, so only the code
    // and the presence of a text are checked.
    const QString notXml = write(QStringLiteral("notxml.ams"), "<?xml version=\"1.0\"?><data><struct>");
    QCOMPARE(errorCode([&] { delete Settings::loadFromFile(notXml); }, &parserMessage), 39);
    QVERIFY(!parserMessage.isEmpty());
}

void TestProjectFile::lenientReads()
{
    // The cut drops the usual data tag so that another one with version 7.2 can follow; that
    // number does not stop the file from loading. The fragment then mixes odd but tolerated input,
    // and the comparisons below show what becomes of it.
    const QString path = write(QStringLiteral("lenient.ams"),
                               header.left(header.indexOf("<data")) + "<data version=\"7.2\"><struct type=\"Settings\">"
                               "<key>fileFormatVersion</key><int>1</int>"
                               "<key>verbose</key><true/>"
                               "<key>quiet</key><string>true</string>"
                               "<key>allowRotation</key><int>1</int>"
                               "<key>unknown</key><struct type=\"Nothing\"><key>x</key></struct>"
                               "<key> dpi </key><uint>5</uint>"
                               "<key>variation</key><string>   </string>"
                               "<key>textureSubPath</key><string>  a b  </string>"
                               "<key>maxTextureSize</key><QSize><key>width</key><int>64</int><key>depth</key><int>3</int></QSize>"
                               "<key>globalSpriteSettings</key><struct type=\"SpriteSettings\"><key>trimMode</key>"
                               "<enum type=\"SpriteSettings::TrimMode\">\n  Crop \n</enum></struct>"
                               "<key>jpgQuality</key><uint>12</uint><key>jpgQuality</key><uint>34</uint>"
                               "</struct><struct type=\"Settings\"><key>dpi</key><uint>1</uint></struct></data>");
    std::unique_ptr<Settings> loaded(Settings::loadFromFile(path));
    QCOMPARE(loaded->verbose(), true);
    // For a boolean the element name is the value: a true element counts, while a string node or
    // an int of 1 reads as false without an error, in contrast to the strict uint fields. verbose
    // is still read from a file although it is not saved.
    QCOMPARE(loaded->quiet(), false);
    QCOMPARE(loaded->allowRotation(), false);
    // The key " dpi " is not trimmed, so it matches nothing and is skipped like the unknown
    // struct. The second struct with dpi 1 is not used either, which leaves 72.
    QCOMPARE(loaded->dpi(), 72u);
    // A string of blanks comes back empty, but blanks around other text stay.
    QCOMPARE(loaded->variation(), QString());
    QCOMPARE(loaded->textureSubPath(), QStringLiteral("  a b  "));
    QCOMPARE(loaded->maxTextureSize(), QSize(64, -1));
    QCOMPARE(loaded->globalSpriteSettings()->trimMode(), SpriteSettings::Crop);
    // The later of two equal keys wins. The binary format does the opposite with duplicates.
    QCOMPARE(loaded->jpgQuality(), 34u);
    QVERIFY(!loaded->isModified());
}

void TestProjectFile::olderKeysAndUpgrade()
{
    // The file has no fileFormatVersion, so the older switches allowFreeSize, trim and crop are
    // translated. crop beats trim: with trim false and crop true the result is CropKeepPos. The
    // upgraded project then counts as modified.
    const QString older = write(QStringLiteral("older.ams"),
                                project("<key>allowFreeSize</key><true/>"
                                        "<key>defaultExtension</key><string>-hd</string>"
                                        "<key>globalSpriteSettings</key><struct type=\"SpriteSettings\">"
                                        "<key>trim</key><false/><key>crop</key><true/></struct>"));
    std::unique_ptr<Settings> loaded(Settings::loadFromFile(older));
    QCOMPARE(loaded->algorithmSettings()->sizeConstraints(), AlgorithmSettings::AnySize);
    QCOMPARE(loaded->globalSpriteSettings()->trimMode(), SpriteSettings::CropKeepPos);
    QCOMPARE(loaded->mainExtension(), QStringLiteral("-hd"));
    QCOMPARE(loaded->fileFormatVersion(), 1);
    QVERIFY(loaded->isModified());

    const QString both = write(QStringLiteral("both.ams"),
                               project("<key>defaultExtension</key><string>-hd</string><key>mainExtension</key><string>@2x</string>"));
    // reset() deletes the earlier project. Here both names are present, and mainExtension wins
    // over the older defaultExtension.
    loaded.reset(Settings::loadFromFile(both));
    QCOMPARE(loaded->mainExtension(), QStringLiteral("@2x"));

    // A higher version is not refused: it becomes 1, the project counts as modified and the trim
    // mode stays at its default.
    const QString newer = write(QStringLiteral("newer.ams"), project("<key>fileFormatVersion</key><int>2</int>"));
    loaded.reset(Settings::loadFromFile(newer));
    QCOMPARE(loaded->fileFormatVersion(), 1);
    QVERIFY(loaded->isModified());
    QCOMPARE(loaded->globalSpriteSettings()->trimMode(), SpriteSettings::Trim);
}

void TestProjectFile::byteOrderMarkAndLeadingSpaceOpen()
{
    const QByteArray body = project("<key>fileFormatVersion</key><int>1</int><key>dpi</key><uint>96</uint>");
    // XML allows nothing but a byte order mark before the declaration, so the blanks have to be
    // skipped before parsing. The last prefix has both, the mark first.
    for (const QByteArray& prefix : {QByteArray("\xEF\xBB\xBF"), QByteArray(" \n\t"), QByteArray("\xEF\xBB\xBF\r\n")}) {
        const QString path = write(QStringLiteral("prefixed.ams"), prefix + body);
        std::unique_ptr<Settings> loaded(Settings::loadFromFile(path));
        QCOMPARE(loaded->dpi(), 96u);
    }
}

void TestProjectFile::rootMustBeAProject()
{
    // SpriteSettings is a class the reader can create, but not a whole project. The root is
    // therefore rejected for its type, and the message names both class and file.
    const QString path = write(QStringLiteral("base.ams"), header + "<struct type=\"SpriteSettings\"/></data>");
    QString message;
    QCOMPARE(errorCode([&] { delete Settings::loadFromFile(path); }, &message), 39);
    QVERIFY2(message.contains(QLatin1String("SpriteSettings")) && message.contains(path), qPrintable(message));

    const QString unopenable = m_dir.filePath(QStringLiteral("missing/none.ams"));
    // The folder does not exist, so the file cannot be opened. That gives code 22, not the 39 of a
    // file that was opened but has the wrong content.
    QCOMPARE(errorCode([&] { delete Settings::loadFromFile(unopenable); }, &message), 22);
    QVERIFY(message.startsWith(QStringLiteral("Can't open file %1 for reading: ").arg(unopenable)));
    QVERIFY(message.endsWith(QLatin1Char('\n')));
}

void TestProjectFile::emptyFileGivesDefaults()
{
    // An empty file opens with the defaults, so a stored set left by another test has to go first;
    // otherwise dpi need not be 72.
    GSettings().remove(QStringLiteral("defaultSettings"));
    const QString path = write(QStringLiteral("empty.ams"), QByteArray());
    std::unique_ptr<Settings> loaded(Settings::loadFromFile(path));
    QCOMPARE(settingsSnapshot(loaded.get()).filter(QStringLiteral("dpi=")), QStringList{QStringLiteral("dpi=72")});
    QVERIFY(loaded->fileList().isEmpty());
}

void TestProjectFile::failedSaveKeepsFileAndModifiedFlag()
{
    const QString path = write(QStringLiteral("full/project.ams"), "previous contents");
    Settings settings;
    settings.setDpi(10);

    // Let the disk "fill up" after a few hundred bytes, whatever rights the test has.
    signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit smallLimit = previousLimit;
    // Only the soft limit drops; the hard one stays, so raising it again needs no special rights.
    // Because SIGXFSZ is ignored, a write beyond 300 bytes fails with an error instead of ending
    // the process.
    smallLimit.rlim_cur = 300;
    setrlimit(RLIMIT_FSIZE, &smallLimit);
    QString message;
    const int code = errorCode([&] { settings.saveToFile(path); }, &message);
    // Restored before the first check, because a failing QCOMPARE returns at once and would leave
    // the limit on for the remaining tests.
    setrlimit(RLIMIT_FSIZE, &previousLimit);

    QCOMPARE(code, 21);
    QCOMPARE(message, QStringLiteral("Can't save %1").arg(path));
    QVERIFY(settings.isModified());
    QFile previous(path);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    // The failed save must not touch the old file, so the new text may only replace it once it is
    // complete. The folder listing below shows that no partial file is left beside it.
    QCOMPARE(previous.readAll(), QByteArray("previous contents"));
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("full"))).entryList(QDir::Files), QStringList{QStringLiteral("project.ams")});

    const QString noFolder = m_dir.filePath(QStringLiteral("no/such/folder/project.ams"));
    QCOMPARE(errorCode([&] { settings.saveToFile(noFolder); }, &message), 21);
}

void TestProjectFile::storedDefaults()
{
    {
        Settings settings;
        settings.setDpi(144);
        settings.setFileList(GFileNameList(QStringList{QStringLiteral("/sprites/a.png")}));
        settings.setTextureFileName(GFileName(QStringLiteral("/out/sheet.png")));
        settings.andEngine()->setJavaFileName(GFileName(QStringLiteral("/out/Sheet.java")));
        settings.saveAsDefault();
        QVERIFY(settings.isModified());
    }
    std::unique_ptr<Settings> defaults(Settings::loadDefaults());
    QCOMPARE(defaults->dpi(), 144u);
    QVERIFY(defaults->fileList().isEmpty());
    QVERIFY(defaults->textureFileName().isEmpty());
    QVERIFY(defaults->andEngine()->javaFileName().isEmpty());
    QCOMPARE(defaults->fileFormatVersion(), 1);
    QVERIFY(!defaults->isModified());

    // The three values fail in different ways: not XML, a class that is not a project, and a key
    // unknown to DitherType. loadDefaults() must not throw because of them; it falls back to the
    // built-in values.
    for (const QByteArray& broken : {QByteArray("not xml"), QByteArray(header + "<struct type=\"SettingsBase\"/></data>"),
                                     project("<key>ditherType</key><enum type=\"SettingsBase::DitherType\">Wobbly</enum>")}) {
        GSettings().setValue(QStringLiteral("defaultSettings"), broken);
        defaults.reset(Settings::loadDefaults());
        QCOMPARE(defaults->dpi(), 72u);
        QCOMPARE(defaults->ditherType(), SettingsBase::NearestNeighbour);
    }
    GSettings().remove(QStringLiteral("defaultSettings"));
}

void TestProjectFile::newProjectReopensAsSaved()
{
    std::unique_ptr<Settings> created(Settings::loadDefaults());
    QVERIFY(!created->isModified());
    // These are the two values that the upgrade derives from the older switches. The defaults
    // already carry version 1, so reopening runs no upgrade that could replace AnySize and Crop.
    created->algorithmSettings()->setSizeConstraints(AlgorithmSettings::AnySize);
    created->globalSpriteSettings()->setTrimMode(SpriteSettings::Crop);
    const QString path = m_dir.filePath(QStringLiteral("new.ams"));
    created->saveToFile(path);

    std::unique_ptr<Settings> reopened(Settings::loadFromFile(path));
    QCOMPARE(reopened->algorithmSettings()->sizeConstraints(), AlgorithmSettings::AnySize);
    QCOMPARE(reopened->globalSpriteSettings()->trimMode(), SpriteSettings::Crop);
    QVERIFY(!reopened->isModified());
}

void TestProjectFile::toByteArrayIsCompactAndTracksChanges()
{
    Settings settings;
    const QString text = settings.toByteArray();
    QVERIFY(text.startsWith(QStringLiteral("<struct type=\"Settings\"><key>fileFormatVersion</key>")));
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QVERIFY(!text.contains(QLatin1String("<?xml")));
    Settings same;
    QCOMPARE(same.toByteArray(), text);
    settings.globalSpriteSettings()->setExtrude(1);
    QVERIFY(settings.toByteArray() != text);
    // The change lies in the sprite branch: it shows in the text of the whole project but not in
    // that of the algorithm settings.
    QCOMPARE(GSerializable::toXml(settings.algorithmSettings()), GSerializable::toXml(same.algorithmSettings()));
}

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
