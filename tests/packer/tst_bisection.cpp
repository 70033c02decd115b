// Narrowing one side of a texture: the steps taken, the steps planned ahead of them and
// the longest lengths a pass probes first.
#include "packer/layout/Bisection.h"

#include <QtTest>

#include <functional>

namespace {

// Lengths stand for textures of that width and height 100.
Bisection::SizeForLength widths()
{
    return [](int width) { return qMakePair(QSize(width, 100), width); };
}

// Steps through bisection, a length gaining when fits says so; returns the lengths tried.
QList<int> walk(Bisection bisection, const std::function<bool(int)>& fits, QList<QList<QSize>>* plans = nullptr)
{
    QList<int> tried;
    while (!bisection.isFinished()) {
        if (plans)
            plans->append(bisection.plannedSizes(2));
        const int length = bisection.nextSize().width();
        tried.append(length);
        bisection.record(fits(length));
    }
    return tried;
}

} // namespace

class TestBisection : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void plannedSizesHoldTheNextTwoSteps();
    void longestSizes_data();
    void longestSizes();
    void oneSizeForEveryLength();
};

void TestBisection::steps_data()
{
    QTest::addColumn<bool>("roundUp");
    QTest::addColumn<int>("smallestFit");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("down, fits from 13") << false << 13 << QList<int>{15, 12, 13};
    QTest::newRow("up, fits from 13") << true << 13 << QList<int>{15, 13, 12};
    QTest::newRow("down, nothing fits") << false << 100 << QList<int>{15, 17, 18, 19};
    QTest::newRow("down, everything fits") << false << 0 << QList<int>{15, 12, 11, 10};
}

void TestBisection::steps()
{
    QFETCH(bool, roundUp);
    QFETCH(int, smallestFit);
    QFETCH(QList<int>, expected);
    const QList<int> tried = walk(Bisection(10, 20, roundUp, widths()), [=](int length) { return length >= smallestFit; });
    QCOMPARE(tried, expected);
}

void TestBisection::plannedSizesHoldTheNextTwoSteps()
{
    // Whatever the answers (here not even growing with the length), the plan made before
    // a step holds that step first and the step after it.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator random(seed);
        QHash<int, bool> answers;
        const auto fits = [&](int length) {
            if (!answers.contains(length))
                answers.insert(length, random.bounded(2) == 1);
            return answers.value(length);
        };
        QList<QList<QSize>> plans;
        const QList<int> tried = walk(Bisection(0, 300, seed % 2 == 0, widths()), fits, &plans);
        for (int step = 0; step < tried.size(); ++step) {
            QCOMPARE(plans.at(step).first(), QSize(tried.at(step), 100));
            QVERIFY(plans.at(step).size() <= 3);
            if (step + 1 < tried.size())
                QVERIFY2(plans.at(step).contains(QSize(tried.at(step + 1), 100)), qPrintable(QString::number(seed)));
        }
    }
}

void TestBisection::longestSizes_data()
{
    QTest::addColumn<bool>("roundUp");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("down from the current length") << false << 20 << QList<int>{19, 18, 17};
    QTest::newRow("up, current at the top") << true << 20 << QList<int>{19, 18, 17};
    QTest::newRow("up, current beyond the top") << true << 30 << QList<int>{20, 19, 18};
}

void TestBisection::longestSizes()
{
    QFETCH(bool, roundUp);
    QFETCH(int, current);
    QFETCH(QList<int>, expected);
    const QList<QSize> sizes = Bisection(10, 20, roundUp, widths()).longestSizes(3, QSize(current, 100));
    QList<int> lengths;
    for (const QSize& size : sizes)
        lengths.append(size.width());
    QCOMPARE(lengths, expected);
    // Never down to the lower end, which is known not to gain.
    QCOMPARE(Bisection(17, 20, false, widths()).longestSizes(5, QSize(20, 100)).size(), 2);
}

void TestBisection::oneSizeForEveryLength()
{
    // A fixed side turns every length into one: a single step, planned and probed once.
    Bisection fixed(10, 40, false, [](int) { return qMakePair(QSize(32, 100), 32); });
    QCOMPARE(fixed.plannedSizes(2), QList<QSize>{QSize(32, 100)});
    QCOMPARE(fixed.longestSizes(3, QSize(40, 100)), QList<QSize>{QSize(32, 100)});
    QCOMPARE(walk(fixed, [](int) { return true; }), QList<int>{32});
}

QTEST_GUILESS_MAIN(TestBisection)
#include "tst_bisection.moc"
