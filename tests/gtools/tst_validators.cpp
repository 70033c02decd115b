// Pluggable checks, the validating line edit's error display, and the nearly-integer test.
#include "settings/core/NumberUtils.h"
#include "gtools/widgets/lineedit/GPluggableValidatingLineEdit.h"
#include "gtools/widgets/lineedit/GPluggableValidatorCallback.h"
#include "gtools/widgets/simple/GPopupIcon.h"

#include <QtTest>

#include <limits>

// The checks handed to the validators are methods of the test object itself. positive() and
// small() note their calls in asked, so the order of calls can be compared.
class TestValidators : public QObject
{
    Q_OBJECT

public:
    QStringList asked;

    // A check returns true and leaves message alone, or writes the reason and returns false. 0 is
    // refused here, as 10 is in small().
    bool positive(double value, QString* message)
    {
        asked << QStringLiteral("positive");
        if (value > 0)
            return true;
        *message = QStringLiteral("Must be positive");
        return false;
    }

    bool small(double value, QString* message)
    {
        asked << QStringLiteral("small");
        if (value < 10)
            return true;
        *message = QStringLiteral("Must be below 10");
        return false;
    }

    bool notEmpty(QString text, QString* message)
    {
        if (!text.isEmpty())
            return true;
        *message = QStringLiteral("Name required");
        return false;
    }

private slots:
    // Data rows share this object, so names noted by one row would otherwise appear in the next.
    void init() { asked.clear(); }

    void withoutChecksEverythingPasses();
    void firstRefusalWins_data();
    void firstRefusalWins();
    void lineEditShowsRefusal();
    void isNearlyInteger_data();
    void isNearlyInteger();
};

void TestValidators::withoutChecksEverythingPasses()
{
    GPluggableValidator<double> validator;
    QString message;
    QVERIFY(validator.validate(-1e300, &message));
    QVERIFY(message.isEmpty());

    GPluggableValidatingLineEdit edit;
    edit.setText(QStringLiteral("anything"));
    QVERIFY(edit.isValid());
}

void TestValidators::firstRefusalWins_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("asked");

    QTest::newRow("both accept") << 5.0 << true << QString() << QStringList{"positive", "small"};
    QTest::newRow("second refuses") << 20.0 << false << "Must be below 10" << QStringList{"positive", "small"};
    // -20 is refused by both; the second is not even asked.
    QTest::newRow("both refuse") << -20.0 << false << "Must be positive" << QStringList{"positive"};
}

void TestValidators::firstRefusalWins()
{
    QFETCH(double, value);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    QFETCH(QStringList, asked);

    GPluggableValidator<double> validator;
    // The order of adding is the order of asking, and the rows depend on it: swapped, -20 would
    // pass small() first and asked would hold both names.
    validator.addValidator(new GPluggableValidatorCallback<double, TestValidators>(this, &TestValidators::positive));
    validator.addValidator(new GPluggableValidatorCallback<double, TestValidators>(this, &TestValidators::small));
    QString text;
    QCOMPARE(validator.validate(value, &text), valid);
    QCOMPARE(text, message);
    // QFETCH declares a local asked that hides the member, hence this->.
    QCOMPARE(this->asked, asked);
}

void TestValidators::lineEditShowsRefusal()
{
    GPluggableValidatingLineEdit edit;
    edit.addValidator(new GPluggableValidatorCallback<QString, TestValidators>(this, &TestValidators::notEmpty));
    edit.setText(QStringLiteral("sheet"));
    edit.resize(200, 24);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    GPopupIcon* icon = edit.findChild<GPopupIcon*>();
    QVERIFY(icon);
    // Created after the first text is set, so the counts below cover just the two changes made by
    // clear() and the second setText().
    QSignalSpy validity(&edit, &GBaseValidatingLineEdit::validChanged);

    edit.clear();
    QVERIFY(!edit.isValid());
    QCOMPARE(edit.errorMessage(), QStringLiteral("Name required"));
    QCOMPARE(validity.count(), 1);
    QVERIFY(icon->isIconActive());
    QCOMPARE(icon->text(), QStringLiteral("Name required"));
    // The margin of 30 holds the 26 pixel wide icon and leaves 4 between it and the text. At a
    // width of 200 the icon starts at x = 174.
    QCOMPARE(edit.textMargins().right(), 30);
    QCOMPARE(icon->geometry(), QRect(edit.width() - 26, 0, 26, edit.height()));
    // Read before the event loop runs again, while the fade is still under way; the margin and
    // isIconActive() change at once.
    QVERIFY(icon->iconOpacity() < 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(icon->iconOpacity(), 1.0f, 1000);

    edit.setText(QStringLiteral("sheet2"));
    QVERIFY(edit.isValid());
    QVERIFY(edit.errorMessage().isEmpty());
    QCOMPARE(validity.count(), 2);
    QVERIFY(!icon->isIconActive());
    QCOMPARE(edit.textMargins().right(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(icon->iconOpacity(), 0.0f, 1000);
}

void TestValidators::isNearlyInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("nearly");

    // The tolerance used below is 0.0001: 2.00001 lies 0.00001 from 2 and passes, while 4.0002
    // lies 0.0002 from 4 and does not.
    QTest::newRow("just above 2") << 2.00001 << true;
    QTest::newRow("half") << 2.5 << false;
    QTest::newRow("negative half rounds up to -1") << -1.5 << false;
    QTest::newRow("just below -3") << -3.00002 << true;
    QTest::newRow("exact zero") << 0.0 << true;
    QTest::newRow("just outside the tolerance") << 4.0002 << false;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
}

void TestValidators::isNearlyInteger()
{
    QFETCH(double, value);
    QFETCH(bool, nearly);
    // The :: picks the free function; without it the test method of the same name, which takes no
    // arguments, would be found first.
    QCOMPARE(::isNearlyInteger(value, 0.0001), nearly);
}

QTEST_MAIN(TestValidators)
#include "tst_validators.moc"
