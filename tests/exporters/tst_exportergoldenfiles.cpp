// Each format written for one small sheet with trimmed, rotated and aliased sprites,
// compared byte for byte with a file checked by hand. Set ATLASMITH_UPDATE_GOLDEN to
// write the files anew (and then check them again by hand).
#include "ExporterFixtures.h"
#include "exporters/ExporterText.h"

#include <QTemporaryDir>
#include <QUrl>

using namespace fixtures;

class TestExporterGoldenFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesGoldenFile_data();
    void matchesGoldenFile();

private:
    void compareWithGolden(const QString& writtenFile, const QString& goldenName);

    QTemporaryDir m_dir;
};

void TestExporterGoldenFiles::initTestCase()
{
    registerSettingsClasses();
    QVERIFY(m_dir.isValid());
}

void TestExporterGoldenFiles::matchesGoldenFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("goldenName");
    QTest::newRow("xml") << "xml" << "sheet-xml.xml";
    QTest::newRow("cegui") << "cegui" << "sheet-cegui.xml";
    QTest::newRow("bhive") << "bhive" << "sheet-bhive.json";
    QTest::newRow("moai") << "moai" << "sheet-moai.lua";
    QTest::newRow("slick2d") << "slick2d" << "sheet-slick2d.def";
    QTest::newRow("agk") << "agk" << "sheet-agk.txt";
    QTest::newRow("gideros") << "gideros" << "sheet-gideros.txt";
    QTest::newRow("andengine") << "andengine" << "sheet-andengine.xml";
}

void TestExporterGoldenFiles::matchesGoldenFile()
{
    QFETCH(QString, format);
    QFETCH(QString, goldenName);
    std::unique_ptr<DataExporter> writer = writerFor(format);
    Settings settings;
    settings.setTextureFileName(GFileName(QStringLiteral("/out/sheet.png")));
    settings.andEngine()->setPackageName(QStringLiteral("com.example.game"));
    settings.andEngine()->setJavaFileName(GFileName(m_dir.filePath(QStringLiteral("SheetIds.java"))));
    const PackedTexture texture = goldenTexture(writer->supportsTrimming(), writer->supportsRotation());
    const QString dataFile = m_dir.filePath(goldenName);

    QCOMPARE(writeData(*writer, settings, texture, dataFile,
                       QStringLiteral("$Atlasmith:SmartUpdate:0123456789abcdef0123456789abcdef$")),
             QString());
    compareWithGolden(dataFile, goldenName);
    if (format == QLatin1String("andengine"))
        compareWithGolden(m_dir.filePath(QStringLiteral("SheetIds.java")), QStringLiteral("SheetIds.java"));
}

void TestExporterGoldenFiles::compareWithGolden(const QString& writtenFile, const QString& goldenName)
{
    // The web address is a build setting; the golden files hold placeholders for it.
    QString written = QString::fromUtf8(fileContent(writtenFile));
    written.replace(productWebAddress(), QStringLiteral("{website}"));
    written.replace(QUrl(productWebAddress()).host(), QStringLiteral("{host}"));
    const QString goldenFile = QStringLiteral(ATLASMITH_TEST_DATA "/exporters/golden/") + goldenName;
    if (qEnvironmentVariableIsSet("ATLASMITH_UPDATE_GOLDEN")) {
        QFile file(goldenFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(written.toUtf8());
    }
    // Compared line by line, so that a failure names the first line that differs.
    QCOMPARE(written.split(QLatin1Char('\n')), QString::fromUtf8(fileContent(goldenFile)).split(QLatin1Char('\n')));
}

QTEST_GUILESS_MAIN(TestExporterGoldenFiles)
#include "tst_exportergoldenfiles.moc"
