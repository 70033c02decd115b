/*
 * Pins down the algorithm registry: its order, MaxRects then Basic, is the same for the names and
 * for the algorithms, and the ids match the AlgorithmSettings enumerators.
 */
#include "packer/algorithms/AlgorithmRegistry.h"
#include "packer/algorithms/Algorithm.h"
#include "settings/model/AlgorithmSettings.h"

#include <QtTest>

class TestAlgorithmRegistry : public QObject
{
    Q_OBJECT

private slots:
    void orderIdsAndNames()
    {
        const AlgorithmRegistry& registry = AlgorithmRegistry::instance();
        QCOMPARE(registry.names(), QStringList({QStringLiteral("MaxRects"), QStringLiteral("Basic")}));
        const QList<const Algorithm*> algorithms = registry.algorithms();
        QCOMPARE(algorithms.size(), 2);
        QCOMPARE(algorithms.at(0)->id(), int(AlgorithmSettings::MaxRects));
        QCOMPARE(algorithms.at(1)->id(), int(AlgorithmSettings::Basic));
        QCOMPARE(registry.findByName(QStringLiteral("Basic")), algorithms.at(1));
        // Lookup by name is case-sensitive, and an unknown name gives a null pointer, not a
        // fallback algorithm.
        QCOMPARE(registry.findByName(QStringLiteral("basic")), nullptr);
        QCOMPARE(registry.algorithmById(AlgorithmSettings::MaxRects), algorithms.at(0));
    }
};

QTEST_GUILESS_MAIN(TestAlgorithmRegistry)
#include "tst_algorithmregistry.moc"
