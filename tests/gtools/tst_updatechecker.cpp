// The update check against a feed served on 127.0.0.1: what is sent, what is offered,
// which failures are reported, and the rules redirects follow.
#include "LocalHttpServer.h"
#include "RecordingServices.h"
#include "TestEnvironment.h"

#include "settings/core/GSettings.h"
#include "gtools/updater/NetworkPolicy.h"
#include "gtools/updater/UpdaterDialog.h"
#include "gtools/updater/WindowsUpdater.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QByteArray feedPath = "/Atlasmith/updatecheck.php";

// The arguments are pasted in unescaped, so they must already be valid XML text; an & in a link
// would break the feed. An empty version still writes the sparkle:version attribute, with nothing
// in it.
QByteArray item(const QByteArray& version, const QByteArray& notes, const QByteArray& download)
{
    return "<item><title>Atlasmith</title>"
           "<sparkle:releaseNotesLink>" + notes + "</sparkle:releaseNotesLink>"
           "<enclosure url=\"" + download + "\" sparkle:version=\"" + version
           + "\" type=\"application/octet-stream\"/></item>";
}

// Declares the sparkle prefix that item() relies on, so items have to be wrapped in here. feed({})
// gives a well-formed feed whose channel has no items.
QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Updates</title>" + items + "</channel></rss>";
}

// The updater opens its dialogs itself, so the tests look for them among the top-level windows.
// Hidden ones are listed too, which is why answersAreReported() checks isVisible() separately.
QList<UpdaterDialog*> offeredDialogs()
{
    QList<UpdaterDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<UpdaterDialog*>(widget))
            dialogs.append(dialog);
    }
    return dialogs;
}

} // namespace

// init() and cleanup() run around every data row, so each row gets its own server, updater and
// cleared settings. At most one WindowsUpdater may exist at a time: a second one ends the process,
// as the last test shows.
class TestUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestCarriesQueryAndStatistics_data();
    void requestCarriesQueryAndStatistics();
    void answersAreReported_data();
    void answersAreReported();
    void eachCheckKeepsItsOwnMode();
    void unconfiguredFeedSendsNothing();
    void redirectsWithinTheServerAreFollowed();
    void redirectsAreCapped();
    void postIsNotSentToAnotherServer();
    void redirectRules_data();
    void redirectRules();
    void secondCheckerEndsTheProcess();

private:
    void runCheck(bool interactive);

    QTemporaryDir home;
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<WindowsUpdater> updater;
    RecordingServices* services = nullptr;
};

void TestUpdateChecker::initTestCase()
{
    QVERIFY(home.isValid());
    useIsolatedEnvironment(home.path());
}

void TestUpdateChecker::init()
{
    // A list of skipped versions left by one row would hide an offer from a background check in
    // the next.
    GSettings().clear();
    services = RecordingServices::install();
    server = std::make_unique<LocalHttpServer>();
    QVERIFY(server->isListening());
    UpdaterConfig config;
    config.feedBaseUrl = server->baseUrl();
    config.parameters = {{"version", "3.0.3"}, {"uuid", "{1234}"}, {"product", "Atlasmith"},
                         {"osVersion", "12"}, {"osName", "TestOS"}, {"lastExporter", "cocos2d"},
                         {"crashCounter", "0"}};
    updater = std::make_unique<WindowsUpdater>(config);
}

void TestUpdateChecker::cleanup()
{
    // An offer left open would be found by the next row, which expects none or exactly one. The
    // updater then goes before the server it talks to.
    qDeleteAll(offeredDialogs());
    updater.reset();
    server.reset();
}

void TestUpdateChecker::runCheck(bool interactive)
{
    QSignalSpy finished(updater.get(), &WindowsUpdater::checkFinished);
    if (interactive)
        updater->checkForUpdates();
    else
        updater->checkForUpdatesInBackground();
    // wait() counts only signals that arrive after it is called. A check that ends inside the call
    // above has already filled the spy, and waiting for another signal would time out.
    QVERIFY(!finished.isEmpty() || finished.wait(5000));
}

void TestUpdateChecker::requestCarriesQueryAndStatistics_data()
{
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<bool>("beta");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no statistics") << false << false << QByteArray();
    QTest::newRow("statistics and beta")
        << true << true
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<stat version=\"1.0\">\n"
                      "\t<crashCounter>0</crashCounter>\n\t<lastExporter>cocos2d</lastExporter>\n"
                      "\t<osName>TestOS</osName>\n\t<osVersion>12</osVersion>\n"
                      "\t<product>Atlasmith</product>\n\t<uuid>{1234}</uuid>\n"
                      "\t<version>3.0.3</version>\n</stat>\n");
}

void TestUpdateChecker::requestCarriesQueryAndStatistics()
{
    QFETCH(bool, statistics);
    QFETCH(bool, beta);
    QFETCH(QByteArray, body);
    updater->setSendStatisticsEnabled(statistics);
    updater->setEnableBetaUpdates(beta);
    server->answer(feedPath, CannedAnswer::ok(feed({})));
    runCheck(true);

    QCOMPARE(server->requests.size(), 1);
    const RecordedRequest& request = server->requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, feedPath);
    // Spaces and parentheses must arrive percent-encoded, as in 12%20%28test%20edition%29 for "12
    // (test edition)". With beta on, the end reads &b=yes&v=3.0.3.
    QCOMPARE(request.query, QByteArray("o=linux&ov=12%20%28test%20edition%29&b=")
                                + (beta ? "yes" : "no") + "&v=3.0.3");
    QCOMPARE(request.body, body);
}

// The installed version counts as 3.0.3, so 3.0.4 is offered, while 3.0.3 and 3.0.2 are not. A row
// expects either a message or an offer, or neither when a background check has nothing to show.
void TestUpdateChecker::answersAreReported_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message"); // "title: text", empty for none
    QTest::addColumn<QStringList>("offer"); // version, notes path, download, empty for none

    const QByteArray notes = "http://127.0.0.1/notes";
    const QStringList none;
    const QString failed = QStringLiteral("Update check failed: ");
    QTest::newRow("empty body") << true << none << 200 << QByteArray() << failed + "Can't read app cast feed. (No XML)" << none;
    QTest::newRow("not XML") << true << none << 200 << QByteArray("<html><p>oops") << failed + "Can't read app cast feed. (No XML)" << none;
    QTest::newRow("not RSS") << true << none << 200 << QByteArray("<feed/>") << failed + "Can't read app cast feed. (Not RSS)" << none;
    QTest::newRow("no channel") << true << none << 200 << QByteArray("<rss/>") << failed + "Can't read app cast feed. (No channel found)" << none;
    // The body is a valid feed, so this row shows that the status is judged before the content.
    QTest::newRow("not found") << true << none << 404 << feed({}) << failed + "Can't reach the update server. The server answered with HTTP status 404 Not Found." << none;
    QTest::newRow("server error") << true << none << 500 << QByteArray() << failed + "Can't reach the update server. The server answered with HTTP status 500 Internal Server Error." << none;
    QTest::newRow("failure in background") << false << none << 500 << QByteArray() << QString() << none;
    QTest::newRow("nothing newer") << true << none << 200 << feed(item("3.0.3", notes, "https://dl/a")) << "No new updates available: There are no new updates available for Atlasmith" << none;
    QTest::newRow("nothing newer in background") << false << none << 200 << feed(item("3.0.2", notes, "https://dl/a")) << QString() << none;
    // The newest item stands in the middle, so taking the first or the last one would fail.
    QTest::newRow("newest of several") << false << none << 200
        << feed(item("3.0.4", notes + "4", "https://dl/4") + item("3.0.5", notes + "5", "https://dl/5") + item("3.0.1", notes, "https://dl/1"))
        << QString() << QStringList{"3.0.5", notes + "5", "https://dl/5"};
    // On a tie the earlier item stays; letting an equal version replace the best one so far would
    // offer b.
    QTest::newRow("first of equal versions") << true << none << 200
        << feed(item("3.0.5", notes + "a", "https://dl/a") + item("3.0.5", notes + "b", "https://dl/b"))
        << QString() << QStringList{"3.0.5", notes + "a", "https://dl/a"};
    QTest::newRow("items without version skipped") << true << none << 200
        << feed(item("", notes + "x", "https://dl/x") + item("beta", notes + "y", "https://dl/y") + item("3.0.4", notes + "4", "https://dl/4"))
        << QString() << QStringList{"3.0.4", notes + "4", "https://dl/4"};
    QTest::newRow("comment between items") << true << none << 200
        << feed(item("3.0.4", notes + "4", "https://dl/4") + "<!-- older -->" + item("3.0.6", notes + "6", "https://dl/6"))
        << QString() << QStringList{"3.0.6", notes + "6", "https://dl/6"};
    QTest::newRow("other elements between items") << true << none << 200
        << feed(item("3.0.4", notes + "4", "https://dl/4") + "<foo sparkle:version=\"9\"/>")
        << QString() << QStringList{"3.0.4", notes + "4", "https://dl/4"};
    // 3.0.3b2 ranks below 3.0.3; treating the suffix as an extra part of the number would make it
    // newer and offer a step back.
    QTest::newRow("pre-release of this version is older") << true << none << 200
        << feed(item("3.0.3b2", notes, "https://dl/b")) << "No new updates available: There are no new updates available for Atlasmith" << none;
    QTest::newRow("skipped, interactive") << true << QStringList{"3.0.4"} << 200
        << feed(item("3.0.4", notes, "https://dl/4")) << QString() << QStringList{"3.0.4", notes, "https://dl/4"};
    // A skipped version is held back in the background only; the row above offers the same version
    // when the user asks.
    QTest::newRow("skipped, background") << false << QStringList{"3.0.4"} << 200
        << feed(item("3.0.4", notes, "https://dl/4")) << QString() << none;
}

void TestUpdateChecker::answersAreReported()
{
    QFETCH(bool, interactive);
    QFETCH(QStringList, skipped);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, offer);
    GSettings().setValue(QStringLiteral("updater/skippedversions"), skipped);
    CannedAnswer canned = CannedAnswer::ok(answer, "application/rss+xml");
    canned.status = status;
    canned.reason = status == 404 ? "Not Found" : (status == 500 ? "Internal Server Error" : "OK");
    server->answer(feedPath, canned);

    runCheck(interactive);

    QStringList shown;
    for (const ShownMessage& box : qAsConst(services->messages))
        shown.append(box.title + ": " + box.text);
    QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    const QList<UpdaterDialog*> dialogs = offeredDialogs();
    if (offer.isEmpty()) {
        QVERIFY(dialogs.isEmpty());
        return;
    }
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->offeredVersion(), offer.at(0));
    QCOMPARE(dialogs.first()->offeredNotesLink(), offer.at(1));
    QCOMPARE(dialogs.first()->offeredDownloadUrl(), offer.at(2));
    QVERIFY(dialogs.first()->isVisible());
}

// Both checks run at once, background first, and both get an unreadable feed, yet just one message
// may appear. If the mode were a single flag on the updater, the second call would turn the first
// check interactive too and two messages would show.
void TestUpdateChecker::eachCheckKeepsItsOwnMode()
{
    server->answer(feedPath, CannedAnswer::ok("not a feed"));
    QSignalSpy finished(updater.get(), &WindowsUpdater::checkFinished);
    updater->checkForUpdatesInBackground();
    updater->checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 5000);
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(services->messages.size(), 1);
}

void TestUpdateChecker::unconfiguredFeedSendsNothing()
{
    // make_unique builds the new object before the assignment drops the old one, so without this
    // reset two updaters would exist for a moment and the process would end.
    updater.reset();
    updater = std::make_unique<WindowsUpdater>(UpdaterConfig{});
    QVERIFY(!updater->isConfigured());
    runCheck(false);
    QVERIFY(services->messages.isEmpty());
    runCheck(true);
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages.first().title, QStringLiteral("Updates not configured"));
    QVERIFY(server->requests.isEmpty());
}

void TestUpdateChecker::redirectsWithinTheServerAreFollowed()
{
    updater->setSendStatisticsEnabled(true);
    // 307 and 308 require the same method and body to be sent again, whereas after 301 or 302
    // clients may switch to GET. One target is relative and the other absolute, so both forms have
    // to be resolved.
    server->answer(feedPath, CannedAnswer::redirect("/moved", 307));
    server->answer("/moved", CannedAnswer::redirect(server->baseUrl().toLatin1() + "/feed", 308));
    server->answer("/feed", CannedAnswer::ok(feed(item("3.0.3", "", ""))));
    runCheck(true);
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages.first().title, QStringLiteral("No new updates available"));
    QCOMPARE(server->requests.size(), 3);
    for (const RecordedRequest& request : qAsConst(server->requests)) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.body, server->requests.first().body);
    }
    // Without this, the comparison in the loop would also pass if no request carried a body at
    // all.
    QVERIFY(server->requests.last().body.contains("<uuid>"));
}

// The chain runs from the feed path to /r1 and on to /r7. With five redirects allowed, the feed
// path and /r1 to /r5 are requested, six in all, and the step to /r6 is refused. The later answers
// exist so that a missing cap would reach a real feed and fail the count.
void TestUpdateChecker::redirectsAreCapped()
{
    server->answer(feedPath, CannedAnswer::redirect("/r1"));
    for (int i = 1; i <= 6; ++i)
        server->answer("/r" + QByteArray::number(i), CannedAnswer::redirect("/r" + QByteArray::number(i + 1)));
    server->answer("/r7", CannedAnswer::ok(feed({})));
    runCheck(true);
    QCOMPARE(server->requests.size(), 1 + NetworkPolicy::maxRedirects);
    QCOMPARE(services->messages.size(), 1);
    QVERIFY2(services->messages.first().text.contains("more than 5 times"),
             qPrintable(services->messages.first().text));
}

// The other server holds a good feed, so a redirect followed by mistake would succeed there and be
// recorded. 307 is used because it would carry the POST along unchanged.
void TestUpdateChecker::postIsNotSentToAnotherServer()
{
    LocalHttpServer other;
    other.answer(feedPath, CannedAnswer::ok(feed({})));
    server->answer(feedPath, CannedAnswer::redirect(other.url(QString::fromLatin1(feedPath)).toEncoded(), 307));
    runCheck(true);
    QVERIFY(other.requests.isEmpty());
    QCOMPARE(services->messages.size(), 1);
    QVERIFY(services->messages.first().text.contains("another server"));
}

void TestUpdateChecker::redirectRules_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("redirectsSoFar");
    QTest::addColumn<bool>("carriesBody");
    QTest::addColumn<QString>("refusal"); // a word of the reason, empty when allowed

    QTest::newRow("https to https") << "https://a.example/x" << "https://b.example/y" << 0 << false << "";
    QTest::newRow("https to http") << "https://a.example/x" << "http://a.example/x" << 0 << false << "less secure";
    QTest::newRow("https to loopback http") << "https://a.example/x" << "http://127.0.0.1/x" << 0 << false << "less secure";
    QTest::newRow("loopback http to https") << "http://127.0.0.1/x" << "https://a.example/x" << 0 << false << "";
    QTest::newRow("http to remote http") << "http://localhost/x" << "http://a.example/x" << 0 << false << "not a secure";
    // The same target is refused for two reasons: here https is being left, while in the next row
    // loopback http has no security to lose and the scheme itself is the reason.
    QTest::newRow("https to another scheme") << "https://a.example/x" << "file:///etc/passwd" << 0 << false << "less secure";
    QTest::newRow("loopback to another scheme") << "http://[::1]:8080/x" << "file:///etc/passwd" << 0 << false << "not a valid";
    // redirectsSoFar counts those already followed, so 4 makes this the fifth, the last one
    // allowed, and 5 makes the next row's the sixth.
    QTest::newRow("fifth redirect") << "https://a.example/x" << "https://a.example/y" << 4 << false << "";
    QTest::newRow("sixth redirect") << "https://a.example/x" << "https://a.example/y" << 5 << false << "more than 5";
    // Host names ignore case and 443 is the default https port, so this is the same server. In the
    // next two rows another host or port is enough for a refusal, though the first row allows
    // another host when there is no body.
    QTest::newRow("body, same server") << "https://a.example/x" << "https://A.example:443/y" << 0 << true << "";
    QTest::newRow("body, other host") << "https://a.example/x" << "https://b.example/x" << 0 << true << "another server";
    QTest::newRow("body, other port") << "https://a.example/x" << "https://a.example:8443/x" << 0 << true << "another server";
}

void TestUpdateChecker::redirectRules()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, redirectsSoFar);
    QFETCH(bool, carriesBody);
    QFETCH(QString, refusal);
    const QString reason = NetworkPolicy::redirectRefusal(QUrl(from), QUrl(to), redirectsSoFar, carriesBody);
    // Every string contains the empty string, so contains() would accept any reason for the
    // allowed rows; they need an exact comparison.
    if (refusal.isEmpty())
        QCOMPARE(reason, QString());
    else
        QVERIFY2(reason.contains(refusal), qPrintable(reason));
}

// A second updater ends the process it is in, so the case runs in a child: this same executable,
// started with a variable that sends main() down its other branch.
void TestUpdateChecker::secondCheckerEndsTheProcess()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ATLASMITH_TEST_SECOND_UPDATER"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 10);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ATLASMITH_TEST_SECOND_UPDATER")) {
        // Both live in the same scope, so the first still exists when the second is built.
        // Reaching return 0 means that nothing ended the process, and the parent then sees 0 in
        // place of 10.
        WindowsUpdater first{UpdaterConfig{}};
        WindowsUpdater second{UpdaterConfig{}};
        return 0;
    }
    TestUpdateChecker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_updatechecker.moc"
