// Which of two version texts is newer, as the update checker decides it.
#include "gtools/updater/VersionComparison.h"

#include <QtTest>

// Checks compareVersions against a table of version pairs, each with the exact number expected for
// the first text against the second: 1 for newer, 0 for equal, -1 for older. Qt Test runs compare
// once per row that compare_data adds. Columns are fetched by name, so the names in the two
// methods must stay the same.
class TestVersionComparison : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
};

void TestVersionComparison::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");

    QTest::newRow("newer patch") << "3.0.4" << "3.0.3" << 1;
    QTest::newRow("same") << "3.0.3" << "3.0.3" << 0;
    // As text "3.0.10" sorts before "3.0.9", since '1' is less than '9'; a result of 1 needs 10
    // and 9 compared as numbers.
    QTest::newRow("numeric, not textual") << "3.0.10" << "3.0.9" << 1;
    QTest::newRow("leading zeros") << "3.01" << "3.1" << 0;
    QTest::newRow("text before the digits") << "release-3.0.3" << "3.0.3" << 0;
    QTest::newRow("missing component counts as 0") << "3.0.3" << "3.0.3.0" << 0;
    QTest::newRow("more components, newer") << "3.0.3" << "3.0.3.1" << -1;
    QTest::newRow("shorter is older") << "3.1" << "3.1.2" << -1;
    QTest::newRow("numeric suffix is a component") << "3.0.3-1" << "3.0.3" << 1;
    QTest::newRow("beta before release") << "3.0.3b2" << "3.0.3" << -1;
    QTest::newRow("release after rc") << "3.0.3" << "3.0.3-rc1" << 1;
    QTest::newRow("betas by number") << "3.0.3b2" << "3.0.3b10" << -1;
    QTest::newRow("beta of a later release") << "3.0.4b1" << "3.0.3" << 1;
    QTest::newRow("empty is never newest") << "" << "3.0.3" << -1;
    QTest::newRow("anything beats empty") << "3.0.3" << "" << 1;
    QTest::newRow("no digits is never newest") << "beta" << "1.0" << -1;
    QTest::newRow("both empty") << "" << "" << 0;
    QTest::newRow("both without digits") << "beta" << "alpha" << 0;
    QTest::newRow("beyond 32 bits") << "99999999999.0" << "1.0" << 1;
    // Both second components exceed the unsigned 64-bit maximum of about 1.8e19, so clamping them
    // to that limit would give 0 here.
    QTest::newRow("beyond 64 bits") << "1.100000000000000000000" << "1.99999999999999999999" << 1;
}

void TestVersionComparison::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(compareVersions(a, b), result);
    // Swapping the arguments must negate the result exactly, so every row covers both orders.
    QCOMPARE(compareVersions(b, a), -result);
}

QTEST_GUILESS_MAIN(TestVersionComparison)
#include "tst_versioncomparison.moc"
