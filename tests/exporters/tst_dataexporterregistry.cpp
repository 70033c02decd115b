/*
 * Exercises the process-wide exporter registry with two small exporters, "zeta" and "alpha", and
 * then checks that settings can choose a format from it. The first test slot registers both into
 * the singleton and nothing takes them out again. Qt Test runs the slots in declaration order and
 * the later ones rely on those two entries, so the order matters and a slot such as
 * idsCannotBeShadowed() fails when run alone.
 */
#include "exporters/DataExporter.h"
#include "exporters/DataExporterRegistry.h"
#include "settings/Settings.h"

#include <QtTest>

namespace {

class TestExporter : public DataExporter
{
public:
    TestExporter(const QString& id, const QStringList& aliases, const QString& displayName, bool rotation = true)
        : DataExporter(id, displayName, QString(), QString(), QStringLiteral("txt"))
    {
        m_nameAliases = aliases;
        m_supportsRotation = rotation;
    }
    std::unique_ptr<DataExporter> clone() const override { return std::make_unique<TestExporter>(*this); }
    void write() override {}
    QString defaultFileName() const override { return QStringLiteral("out.txt"); }
};

} // namespace

class TestDataExporterRegistry : public QObject
{
    Q_OBJECT

private slots:
    void lookupOrderAndAliases();
    void idsCannotBeShadowed();
    void displayOrderIsSeparate();
    void servesTheSettingsDocument();
};

void TestDataExporterRegistry::lookupOrderAndAliases()
{
    DataExporterRegistry& registry = DataExporterRegistry::instance();
    QVERIFY(registry.registerExporter(std::make_unique<TestExporter>("zeta", QStringList{"z", "shared"}, "Zeta")));
    QVERIFY(registry.registerExporter(std::make_unique<TestExporter>("alpha", QStringList{"shared"}, "alpha", false)));
    QCOMPARE(registry.exporter(QStringLiteral("z"))->name(), QStringLiteral("zeta"));
    // Both exporters claim this alias; zeta was registered first and keeps it.
    QCOMPARE(registry.exporter(QStringLiteral("shared"))->name(), QStringLiteral("zeta"));
    // Lookup is case-sensitive and ignores display names: "Zeta" is neither an id nor an alias.
    QCOMPARE(registry.exporter(QStringLiteral("Zeta")), nullptr);
    QVERIFY(registry.exporterIds().indexOf(QStringLiteral("zeta")) < registry.exporterIds().indexOf(QStringLiteral("alpha")));
}

void TestDataExporterRegistry::idsCannotBeShadowed()
{
    DataExporterRegistry& registry = DataExporterRegistry::instance();
    const int before = registry.exporterIds().size();
    QVERIFY(!registry.registerExporter(std::make_unique<TestExporter>("zeta", QStringList{}, "Another zeta")));
    // "z" is so far only an alias of zeta, yet it is refused as a new id.
    QVERIFY(!registry.registerExporter(std::make_unique<TestExporter>("z", QStringList{}, "An alias")));
    QCOMPARE(registry.exporterIds().size(), before);
    QCOMPARE(registry.exporter(QStringLiteral("zeta"))->displayName(), QStringLiteral("Zeta"));
    const std::unique_ptr<DataExporter> writer = registry.createWriter(QStringLiteral("z"));
    // The writer must be an object of its own, so that setting it up can't alter the registered
    // exporter.
    QVERIFY(writer && writer.get() != registry.exporter(QStringLiteral("zeta")));
    QCOMPARE(writer->name(), QStringLiteral("zeta"));
}

void TestDataExporterRegistry::displayOrderIsSeparate()
{
    const QList<const DataExporter*> sorted = DataExporterRegistry::instance().sortedForDisplay();
    // Ignoring case puts "alpha" before "Zeta"; a plain comparison would put the capital first.
    for (int i = 1; i < sorted.size(); ++i)
        QVERIFY(sorted.at(i - 1)->displayName().compare(sorted.at(i)->displayName(), Qt::CaseInsensitive) <= 0);
    // The ids stay in registration order even though the display order is the reverse.
    QVERIFY(DataExporterRegistry::instance().exporterIds().indexOf(QStringLiteral("zeta"))
            < DataExporterRegistry::instance().exporterIds().indexOf(QStringLiteral("alpha")));
}

void TestDataExporterRegistry::servesTheSettingsDocument()
{
    registerSettingsClasses();
    DataExporterRegistry::installAsDataFormatCatalog();
    Settings settings;
    settings.selectDataFormat(QStringLiteral("alpha"));
    QCOMPARE(settings.dataFormat(), QStringLiteral("alpha"));
    // alpha was built with rotation = false, and the settings must reflect that.
    QVERIFY(!settings.allowRotation());
}

QTEST_GUILESS_MAIN(TestDataExporterRegistry)
#include "tst_dataexporterregistry.moc"
