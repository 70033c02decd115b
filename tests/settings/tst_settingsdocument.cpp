// The document's own operations that need no files: data format selection, the common
// base factor of the AutoSD scales, sprite file list editing, and the preference store.
#include "FakeCatalogs.h"
#include "settings/Settings.h"
#include "settings/core/GlobalSettings.h"
#include "settings/core/NumberUtils.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>


// Drives Settings through small scenarios and compares the resulting properties, error codes and
// signals with literals. initTestCase() has to come first: it registers the classes, installs the
// fake catalogs and points QSettings at a temporary directory. Tests that need a document build
// their own, so what they share is that set-up. m_configDir removes its directory when the test
// object is destroyed.
class TestSettingsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectDataFormat();
    void unknownDataFormat();
    void commonBaseFactor_data();
    void commonBaseFactor();
    void nearlyInteger_data();
    void nearlyInteger();
    void addAndRemoveFiles();
    void preferencesAreSharedAndIsolated();

private:
    QTemporaryDir m_configDir;
};

void TestSettingsDocument::initTestCase()
{
    registerSettingsClasses();
    installFakeCatalogs();
    // A failure here keeps the test functions from running without a temporary directory.
    // setPath() affects only QSettings objects created later, so it must precede them.
    QVERIFY(m_configDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithTests"));
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
}

void TestSettingsDocument::selectDataFormat()
{
    Settings settings;
    // plist is accepted and kept as given, though the list of available formats in
    // unknownDataFormat() does not name it.
    settings.selectDataFormat(QStringLiteral("plist"));
    QCOMPARE(settings.dataFormat(), QStringLiteral("plist"));
    QVERIFY(settings.allowRotation());

    settings.globalSpriteSettings()->setTrimMode(SpriteSettings::Trim);
    settings.selectDataFormat(QStringLiteral("css"));
    QVERIFY(!settings.allowRotation());
    QCOMPARE(settings.globalSpriteSettings()->trimMode(), SpriteSettings::None);

    // Switching is one-way for rotation: css turned it off and cocos2d does not turn it back on.
    settings.selectDataFormat(QStringLiteral("cocos2d"));
    QVERIFY(!settings.allowRotation());

    // css replaces Trim with None but leaves Crop alone.
    Settings cropping;
    cropping.globalSpriteSettings()->setTrimMode(SpriteSettings::Crop);
    cropping.selectDataFormat(QStringLiteral("css"));
    QCOMPARE(cropping.globalSpriteSettings()->trimMode(), SpriteSettings::Crop);
}

// Names are case-sensitive, so Cocos2d is refused with code 19 and a message listing the formats,
// and dataFormat keeps its default.
void TestSettingsDocument::unknownDataFormat()
{
    Settings settings;
    try {
        settings.selectDataFormat(QStringLiteral("Cocos2d"));
        QFAIL("expected Error 19");
    } catch (const Error& error) {
        QCOMPARE(error.code, 19);
        QCOMPARE(error.message, QStringLiteral("Unknown format: Cocos2d\nAvailable formats: cocos2d, css, npot"));
    }
    QCOMPARE(settings.dataFormat(), QStringLiteral("cocos2d"));
}

void TestSettingsDocument::commonBaseFactor_data()
{
    QTest::addColumn<double>("baseScale");
    QTest::addColumn<QList<double>>("variants");
    QTest::addColumn<bool>("lastIsFractional");
    QTest::addColumn<uint>("divisor");
    QTest::addColumn<int>("factor");
    QTest::addColumn<float>("fraction");
    QTest::addColumn<int>("scaleDivisor");

    // Factor 2 turns the scales 1.0 and 0.5 into 2 and 1. In each row the last column equals
    // fraction times factor, rounded to an integer, so here 0.5 * 2 = 1.
    QTest::newRow("full and half") << 1.0 << QList<double>{1.0, 0.5} << false << 1u << 2 << 0.5f << 1;
    QTest::newRow("0.3") << 1.0 << QList<double>{1.0, 0.3} << false << 1u << 10 << 0.3f << 3;
    // 0.33 first becomes whole at 100, and -1 shows that the search gives up before that. The next
    // row gets factor 1 because its last variant accepts fractional values.
    QTest::newRow("0.33 fails") << 1.0 << QList<double>{1.0, 0.33} << false << 1u << -1 << 0.33f << 0;
    QTest::newRow("0.33 fractional") << 1.0 << QList<double>{1.0, 0.33} << true << 1u << 1 << 0.33f << 0;
    // The base scale multiplies in: 0.5 * 1.0 and 0.5 * 0.5 give 0.5 and 0.25, which need factor
    // 4.
    QTest::newRow("base 0.5") << 0.5 << QList<double>{1.0, 0.5} << false << 1u << 4 << 0.25f << 1;
    QTest::newRow("no variants") << 0.75 << QList<double>{} << false << 1u << 1 << 0.75f << 1;
    QTest::newRow("divisor 0") << 1.0 << QList<double>{} << false << 0u << -1 << 1.0f << -1;
}

void TestSettingsDocument::commonBaseFactor()
{
    QFETCH(double, baseScale);
    QFETCH(QList<double>, variants);
    QFETCH(bool, lastIsFractional);
    QFETCH(uint, divisor);
    QFETCH(int, factor);
    QFETCH(float, fraction);
    QFETCH(int, scaleDivisor);

    Settings settings;
    settings.globalSpriteSettings()->setScale(baseScale);
    settings.setCommonDivisorX(divisor);
    for (double scale : variants) {
        auto* variant = new AutoSDSettings();
        variant->setScale(scale);
        settings.appendAutoSDSettings(variant);
    }
    if (!variants.isEmpty())
        settings.autoSDSettings().last()->setAcceptFractionalValues(lastIsFractional);

    QCOMPARE(settings.commonBaseFactor(), factor);
    QCOMPARE(settings.commonBaseFraction(), fraction);
    QCOMPARE(settings.commonScaleDivisor(), scaleDivisor);
}

void TestSettingsDocument::nearlyInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("whole") << 3.0 << true;
    QTest::newRow("close") << 2.99999 << true;
    QTest::newRow("half") << 2.5 << false;
    QTest::newRow("far") << 3.001 << false;
    QTest::newRow("negative") << -4.00001 << true;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false;
    // 1e300 is a whole number as a double, but it exceeds float's range of about 3.4e38 and is
    // refused like infinity and NaN.
    QTest::newRow("beyond float") << 1e300 << false;
}

// The tolerance is 0.0001, so 2.99999, off by 0.00001, passes and 3.001, off by 0.001, does not.
void TestSettingsDocument::nearlyInteger()
{
    QFETCH(double, value);
    QFETCH(bool, expected);
    QCOMPARE(isNearlyInteger(value, 0.0001), expected);
}

void TestSettingsDocument::addAndRemoveFiles()
{
    Settings settings;
    settings.addFiles({QStringLiteral("/sprites/a.png"), QStringLiteral("relative.png")});
    QCOMPARE(settings.fileList().toStringList(),
             QStringList({QStringLiteral("/sprites/a.png"), QDir::current().absoluteFilePath(QStringLiteral("relative.png"))}));

    QSignalSpy spy(&settings, &SettingsBase::onFileListChanged);
    settings.addFiles({QStringLiteral("/sprites/a.png")});
    QCOMPARE(spy.count(), 0); // an equal list is no change
    settings.addFile(QStringLiteral("/sprites/a.png"));
    // addFile() keeps a relative name as typed, whereas addFiles() above resolved relative.png
    // against the current directory.
    settings.addFile(QStringLiteral("kept/as typed.png"));
    QCOMPARE(settings.fileList().last().toString(), QStringLiteral("kept/as typed.png"));

    settings.setFileList(GFileNameList(QStringList{QStringLiteral("/x.png"), QStringLiteral("/y.png"), QStringLiteral("/x.png")}));
    settings.removeFiles({QStringLiteral("/x.png")});
    QCOMPARE(settings.fileList().toStringList(), QStringList{QStringLiteral("/y.png")});
}

void TestSettingsDocument::preferencesAreSharedAndIsolated()
{
    {
        GlobalSettings preferences;
        preferences.setValue(QStringLiteral("zoom"), 3);
    }
    // The writer is destroyed before the reader is created, so the value has to arrive through the
    // store both classes share.
    GSettings reader;
    QCOMPARE(reader.value(QStringLiteral("zoom")).toInt(), 3);
    QVERIFY(reader.fileName().startsWith(m_configDir.path()));
}

QTEST_GUILESS_MAIN(TestSettingsDocument)
#include "tst_settingsdocument.moc"
