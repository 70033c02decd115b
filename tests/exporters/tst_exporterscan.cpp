// Scanning exporter directories into the registry, and the start-up scan of the
// program's and the user's exporter folders.
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "TemplateExporterFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace TemplateExporterFixture;

namespace {

// Gathers what a scan reports, so that a test can compare whole message lists, in order, and not
// just count them. A severity other than Error lands in warnings.
struct Reports
{
    QStringList errors;
    QStringList warnings;
    // The returned callable holds a pointer to this object, so the Reports must stay alive and in
    // place while a scan uses it. One receiver may serve several scans, and the messages then add
    // up.
    DataExporterRegistry::ScanReport receiver()
    {
        return [this](DataExporterRegistry::ScanSeverity severity, const QString& message) {
            (severity == DataExporterRegistry::ScanSeverity::Error ? errors : warnings).append(message);
        };
    }
};

} // namespace

class TestExporterScan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scansSubdirectoriesInNameOrder();
    void missingOrEmptyDirectoryAddsNothing();
    void takenNamesAreSkippedWithAWarning();
    void startUpScansTheUserFolder();

private:
    // Holds the test's exporter folders and also its settings file, and removes both when the test
    // object goes.
    QTemporaryDir m_dir;
};

void TestExporterScan::initTestCase()
{
    // The path and the two names must be set before startUpScansTheUserFolder uses a
    // default-constructed QSettings, which is found through them. Without this the test would
    // write into the settings of whoever runs it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_exporterscan"));
}

// Of the five visible subdirectories, a, B and e load, while c and d are reported and the scan
// goes on past them. B is made before a but must come after it, so the name order ignores case: in
// plain character order B would be first.
void TestExporterScan::scansSubdirectoriesInNameOrder()
{
    const QString root = m_dir.filePath(QStringLiteral("order"));
    makeExporter(root + QStringLiteral("/B"), description(QStringLiteral("scan-b")));
    makeExporter(root + QStringLiteral("/a"), description(QStringLiteral("scan-a")));
    // A subdirectory without a description counts as a broken exporter and gives an error; it is
    // not passed over silently.
    QDir().mkpath(root + QStringLiteral("/c"));
    makeExporter(root + QStringLiteral("/d"), description(QStringLiteral("scan-d")).replace(QStringLiteral("version=\"1.0\""), QStringLiteral("version=\"2\"")));
    makeExporter(root + QStringLiteral("/e"), description(QStringLiteral("scan-e")));
    makeExporter(root + QStringLiteral("/.hidden"), description(QStringLiteral("scan-hidden")));
    writeFile(root + QStringLiteral("/exporter.xml"), "not a directory entry");

    Reports reports;
    // The registry is one instance for the whole program, so exporters added here remain for the
    // later tests. That is why every test uses format names of its own.
    DataExporterRegistry& registry = DataExporterRegistry::instance();
    QCOMPARE(registry.scanDirectory(QDir(root), reports.receiver()), 3);
    const QStringList ids = registry.exporterIds();
    // Cutting the list at scan-a drops whatever was registered earlier. The hidden folder would
    // show up here as an extra name.
    QCOMPARE(ids.mid(ids.indexOf(QStringLiteral("scan-a"))), (QStringList{"scan-a", "scan-b", "scan-e"}));
    QCOMPARE(reports.errors, (QStringList{QStringLiteral("Can't read %1/c/exporter.xml").arg(root),
                                          QStringLiteral("Can't read exporter %1/d with version \"2\". Supported versions are: \"1.0\"").arg(root)}));
    QVERIFY(reports.warnings.isEmpty());
    QCOMPARE(registry.exporter(QStringLiteral("scan-b"))->displayName(), QStringLiteral("Test scan-b"));
}

// A folder that doesn't exist and one without entries are both normal cases: the count is 0 and
// nobody is told.
void TestExporterScan::missingOrEmptyDirectoryAddsNothing()
{
    Reports reports;
    QDir().mkpath(m_dir.filePath(QStringLiteral("empty")));
    QCOMPARE(DataExporterRegistry::instance().scanDirectory(QDir(m_dir.filePath(QStringLiteral("nowhere"))), reports.receiver()), 0);
    QCOMPARE(DataExporterRegistry::instance().scanDirectory(QDir(m_dir.filePath(QStringLiteral("empty"))), reports.receiver()), 0);
    QVERIFY(reports.errors.isEmpty() && reports.warnings.isEmpty());
    QDir().mkpath(m_dir.filePath(QStringLiteral("unheard/broken")));
    // The broken exporter gives the scan something to report while the receiver is empty, so the
    // scan has to check the receiver before calling it.
    QCOMPARE(DataExporterRegistry::instance().scanDirectory(QDir(m_dir.filePath(QStringLiteral("unheard"))), {}), 0);
}

// The first exporter in name order keeps a contested name. Folder 1 claims two names, its own and
// an alias; folder 2 collides with the first and folder 3 with the second, so the count is 1.
void TestExporterScan::takenNamesAreSkippedWithAWarning()
{
    const QString root = m_dir.filePath(QStringLiteral("taken"));
    QString first = description(QStringLiteral("taken-first"));
    // The alias element is put in just before the display name of the description.
    first.replace(QStringLiteral("<displayName>Test"), QStringLiteral("<nameAlias>taken-alias</nameAlias>\n<displayName>Test"));
    makeExporter(root + QStringLiteral("/1"), first);
    makeExporter(root + QStringLiteral("/2"), description(QStringLiteral("taken-first")));
    makeExporter(root + QStringLiteral("/3"), description(QStringLiteral("taken-alias")));

    Reports reports;
    QCOMPARE(DataExporterRegistry::instance().scanDirectory(QDir(root), reports.receiver()), 1);
    QVERIFY(reports.errors.isEmpty());
    QCOMPARE(reports.warnings,
             (QStringList{QStringLiteral("Exporter %1/2 is skipped: the format name \"taken-first\" is taken by another exporter").arg(root),
                          QStringLiteral("Exporter %1/3 is skipped: the format name \"taken-alias\" is taken by another exporter").arg(root)}));
    // Looking up an alias gives the exporter itself, which still answers with its main name.
    QCOMPARE(DataExporterRegistry::instance().exporter(QStringLiteral("taken-alias"))->name(), QStringLiteral("taken-first"));
}

void TestExporterScan::startUpScansTheUserFolder()
{
    const QString root = m_dir.filePath(QStringLiteral("user"));
    makeExporter(root + QStringLiteral("/mine"), description(QStringLiteral("user-format")));
    QDir().mkpath(root + QStringLiteral("/broken"));

    Reports reports;
    DataExporterRegistry::loadExporterDirectories(reports.receiver());
    // No user folder is set yet, so the format must be unknown. This shows that the later success
    // comes from the setting.
    QVERIFY(!DataExporterRegistry::instance().exporter(QStringLiteral("user-format")));

    QSettings().setValue(QStringLiteral("customExporterPath"), root);
    DataExporterRegistry::loadExporterDirectories(reports.receiver());
    QVERIFY(DataExporterRegistry::instance().exporter(QStringLiteral("user-format")));
    // Both start-up scans used the same Reports, so this single error also proves that the first
    // one reported none. A broken neighbour doesn't keep the good exporter from loading.
    QCOMPARE(reports.errors, QStringList{QStringLiteral("Can't read %1/broken/exporter.xml").arg(root)});
}

QTEST_GUILESS_MAIN(TestExporterScan)
#include "tst_exporterscan.moc"
