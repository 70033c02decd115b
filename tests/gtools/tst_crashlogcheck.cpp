// The crash-log check at start-up with a fake source of crash logs: when it asks the
// user, what it hands to the feedback dialog, and the time it remembers.
#include "LocalHttpServer.h"
#include "RecordingServices.h"
#include "TestEnvironment.h"

#include "settings/core/GSettings.h"
#include "gtools/feedback/CrashLogCheck.h"
#include "gtools/feedback/FeedbackDialog.h"
#include "gtools/feedback/GCrashLogCollector.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// State shared between a test and the collector it hands to the check. It belongs to the test, so
// the recorded questions can be read after the collector is gone.
struct FakeLogs
{
    QList<QPair<QDateTime, QString>> logs;
    // One entry for each question, so its size tells how often the collector was asked.
    QList<QDateTime> askedSince;
};

class FakeCollectorImpl : public GCrashLogCollectorImpl
{
public:
    explicit FakeCollectorImpl(FakeLogs* state)
        : state(state)
    {
    }
    QStringList crashLogsSince(const QDateTime& since) override
    {
        state->askedSince.append(since);
        QStringList texts;
        for (const auto& log : qAsConst(state->logs)) {
            // Strictly later: a log from exactly the asked time counts as already seen.
            if (log.first > since)
                texts.append(log.second);
        }
        return texts;
    }

private:
    // Not owned; it must outlive the collector.
    FakeLogs* state;
};

const char* const lastCheckKey = "crashlogger-last-check";

// Calls handle with the feedback dialog once it runs modally (within a bounded time).
void whenFeedbackDialogOpens(const std::function<void(FeedbackDialog*)>& handle)
{
    // Has no parent, so it must delete itself on both ways out: dialog found or attempts used up.
    auto* poll = new QTimer;
    // Shared, because the lambda goes on counting after this function has returned.
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, attempts, handle] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<FeedbackDialog*>(widget);
            // A dialog that exists but is not shown yet is passed over until a later tick.
            if (dialog && dialog->isVisible()) {
                poll->deleteLater();
                // deleteLater() takes effect only back in the event loop. Without the stop, a tick
                // in a loop that handle starts, say for a message box, could call handle a second
                // time.
                poll->stop();
                handle(dialog);
                return;
            }
        }
        // At one tick every 10 ms, the 501st gives up after about five seconds.
        if (++*attempts > 500)
            poll->deleteLater();
    });
    poll->start(10);
}

} // namespace

// Each test sets the stored time and the fake logs, runs check() as a program start would, and
// then looks at three places: the times the collector was asked for, the stored setting and what
// the recording services noted.
class TestCrashLogCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstCheckFindsNothing();
    void everyCheckRemembersTheTime();
    void newLogsOpenTheCrashReport();
    void platformWithoutLogsNeverAsks();

private:
    void check();

    QTemporaryDir home;
    RecordingServices* services = nullptr;
    FakeLogs fake;
};

void TestCrashLogCheck::initTestCase()
{
    QVERIFY(home.isValid());
    // Must come before the first GSettings access, since init() clears the settings.
    useIsolatedEnvironment(home.path());
}

void TestCrashLogCheck::init()
{
    GSettings().clear();
    services = RecordingServices::install();
    // Drops the logs and the recorded questions of the previous test.
    fake = FakeLogs();
}

void TestCrashLogCheck::check()
{
    // A new collector for each call, as at a real start. It takes over the implementation, while
    // fake stays with the test.
    GCrashLogCollector collector(std::make_unique<FakeCollectorImpl>(&fake));
    checkForCrashLogs(collector);
}

void TestCrashLogCheck::firstCheckFindsNothing()
{
    // The log is a minute old, but no time is stored yet. The check then asks from the present
    // moment, so this crash is too old to be returned.
    fake.logs = {{QDateTime::currentDateTimeUtc().addSecs(-60), "old crash"}};
    const QDateTime before = QDateTime::currentDateTimeUtc();
    check();
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QVERIFY(!services->crashDetected);
    QCOMPARE(fake.askedSince.size(), 1);
    const QDateTime stored = GSettings().value(lastCheckKey).toDateTime();
    QCOMPARE(stored.timeSpec(), Qt::UTC);
    QVERIFY(stored >= before && stored <= after);
    // The time asked for and the time stored are the same, so no gap opens between two checks in
    // which a crash could be missed.
    QCOMPARE(fake.askedSince.first(), stored);
}

void TestCrashLogCheck::everyCheckRemembersTheTime()
{
    // A time stored in local time (as earlier versions did) is still read correctly.
    const QDateTime previous = QDateTime::currentDateTime().addDays(-2);
    // Guards the setup: with a UTC time the test would prove nothing about the conversion.
    QCOMPARE(previous.timeSpec(), Qt::LocalTime);
    GSettings().setValue(lastCheckKey, previous);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    check();

    QCOMPARE(fake.askedSince.size(), 1);
    QCOMPARE(fake.askedSince.first().timeSpec(), Qt::UTC);
    // QDateTime compares moments, not digits, so the UTC time equals the local one it came from.
    QCOMPARE(fake.askedSince.first(), previous);
    QVERIFY(GSettings().value(lastCheckKey).toDateTime() >= before);
    QVERIFY(!services->crashDetected);
}

void TestCrashLogCheck::newLogsOpenTheCrashReport()
{
    LocalHttpServer server;
    server.answer("/helper/feedback.php", CannedAnswer::ok("OK"));
    const QDateTime crashTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // The last check lies two hours back and the crash one hour, so all three logs are newer than
    // the stored time.
    GSettings().setValue(lastCheckKey, crashTime.addSecs(-3600));
    fake.logs = {{crashTime, "crash one"}, {crashTime, "crash two"}, {crashTime, "crash three"}};

    QStringList shownLogs;
    // Has to be arranged before check(), which blocks while the dialog is open.
    whenFeedbackDialogOpens([&](FeedbackDialog* dialog) {
        QVERIFY(dialog->isCrashMode());
        QVERIFY(dialog->isModal());
        auto* logTabs = dialog->findChild<QTabWidget*>("logTabWidget");
        for (int i = 0; i < logTabs->count(); ++i)
            shownLogs.append(qobject_cast<QPlainTextEdit*>(logTabs->widget(i))->toPlainText());
        // Points the dialog at the local server before accept() sends the report.
        dialog->setServiceUrl(server.url("/helper/feedback.php"));
        // Put in place before accept(), which asks the question this answers.
        services->answers = {QMessageBox::No}; // send without a mail address
        dialog->accept();
    });
    check();

    QCOMPARE(shownLogs, QStringList({"crash one", "crash two", "crash three"}));
    QVERIFY(services->crashDetected);
    QCOMPARE(server.requests.size(), 1);
    const QByteArray report = server.requests.first().body;
    // The logs are numbered from 1 in the order the collector returned them, the same order as the
    // tabs.
    QVERIFY(report.contains("\t\t<key>log-1</key>\n\t\t<value>crash one</value>\n"
                            "\t\t<key>log-2</key>\n\t\t<value>crash two</value>\n"
                            "\t\t<key>log-3</key>\n\t\t<value>crash three</value>\n"));
    // The first log appears a second time in an element of its own, besides its numbered entry.
    QVERIFY(report.contains("<log>crash one</log>"));
    QCOMPARE(services->messages.last().title, QStringLiteral("Feedback successfully sent"));

    // The next start finds nothing new.
    check();
    // Still the one request from before: the first check stored a time later than crashTime.
    QCOMPARE(server.requests.size(), 1);
}

void TestCrashLogCheck::platformWithoutLogsNeverAsks()
{
    GSettings().setValue(lastCheckKey, QDateTime::currentDateTimeUtc().addDays(-30));
    // The overload without an argument picks its own collector, so the fake plays no part here.
    checkForCrashLogs();
    QVERIFY(!services->crashDetected);
    QVERIFY(services->messages.isEmpty());
    // The stored time has moved from 30 days ago to within the last minute, so the check records
    // its time even when it finds no logs.
    QVERIFY(GSettings().value(lastCheckKey).toDateTime() > QDateTime::currentDateTimeUtc().addSecs(-60));
}

QTEST_MAIN(TestCrashLogCheck)
#include "tst_crashlogcheck.moc"
