// The start-up services on a fresh configuration folder: the install id, the parameters
// the update checker sends, when a background check starts, and the crash handler.
#include "../gtools/LocalHttpServer.h"
#include "../gtools/RecordingServices.h"
#include "../gtools/TestEnvironment.h"

#include "app/startup/StartupServices.h"
#include "gtools/feedback/GCrashHandler.h"
#include "gtools/updater/WindowsUpdater.h"
#include "settings/core/GlobalSettings.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The tests hand over just the server's base address, so this path has to match the one the
// updater appends to it.
const QByteArray feedPath = "/Atlasmith/updatecheck.php";

// A feed that lists only the running version: nothing to offer.
QByteArray feedWithoutUpdates()
{
    // The version is read at run time, so the feed stays equal to the running program. The address
    // x is a dummy, as nothing is downloaded when there is no newer version.
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><enclosure url=\"x\" "
           "sparkle:version=\"" + QCoreApplication::applicationVersion().toUtf8()
           + "\"/></item></channel></rss>";
}

} // namespace

// Runs the start-up services against a temporary home folder. init() empties the settings and
// installs a new RecordingServices before each test, so every test begins like a first start. The
// results are read in three places: the values in GlobalSettings, the requests that the loopback
// server recorded, and the messages that RecordingServices caught instead of showing them.
class TestStartupServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstStartCreatesTheInstallIdOnce();
    void updateParametersOnAFreshStore();
    void withoutAFeedNothingIsSent();
    void loopbackFeedGetsOneBackgroundCheck();
    void automaticChecksOffSendNothingUntilAsked();
    void crashCheckInstallsTheHandler();

private:
    // A member, so the folder exists until the last test is done and is removed afterwards.
    QTemporaryDir home;
    RecordingServices* services = nullptr;
};

void TestStartupServices::initTestCase()
{
    QVERIFY(home.isValid());
    useIsolatedEnvironment(home.path());
    // Qt looks for the data folder on Linux through this variable. It points below home, where the
    // crash handler test expects its logs.
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
}

void TestStartupServices::init()
{
    GlobalSettings().clear();
    services = RecordingServices::install();
}

void TestStartupServices::firstStartCreatesTheInstallIdOnce()
{
    QString firstId;
    {
        // The braces matter: with round brackets this line would declare a function instead of an
        // object. The inner block ends the first start, so that the checker is destroyed before
        // the second one begins.
        StartupServices startup{QString()};
        startup.createUpdateChecker();
        QVERIFY(startup.updateChecker());
        // Creating the checker also registers it as the one AutoUpdater; the cast gives both sides
        // the same pointer type.
        QCOMPARE(AutoUpdater::instance(), static_cast<AutoUpdater*>(startup.updateChecker()));
        firstId = GlobalSettings().value("uuid").toString();
    }
    // Destroying the services must clear the global pointer, which would otherwise dangle.
    QVERIFY(!AutoUpdater::instance());
    const QRegularExpression uuidInBraces(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    QVERIFY2(uuidInBraces.match(firstId).hasMatch(), qPrintable(firstId));

    // The settings are not cleared in between, so this is a second start on the same store. It has
    // to reuse the id and send that same id to the feed.
    StartupServices nextStart{QString()};
    nextStart.createUpdateChecker();
    QCOMPARE(GlobalSettings().value("uuid").toString(), firstId);
    QCOMPARE(nextStart.updaterConfig().parameters.value("uuid").toString(), firstId);
}

void TestStartupServices::updateParametersOnAFreshStore()
{
    StartupServices startup(QStringLiteral("https://updates.example.org"));
    const UpdaterConfig config = startup.updaterConfig();
    QCOMPARE(config.feedBaseUrl, QStringLiteral("https://updates.example.org"));
    QCOMPARE(config.iconPath, StartupServices::iconPath());
    QVERIFY(!QIcon(config.iconPath).isNull());
    const QVariantMap& parameters = config.parameters;
    // A QVariantMap returns its keys sorted, so the list is alphabetical. It is also complete: a
    // new parameter has to be added here.
    QCOMPARE(parameters.keys(), QStringList({"crashCounter", "lastExporter", "osName", "osVersion",
                                             "product", "uuid", "version"}));
    QCOMPARE(parameters.value("product").toString(), QStringLiteral("Atlasmith"));
    QCOMPARE(parameters.value("version").toString(), QCoreApplication::applicationVersion());
    // Ties the test to Linux; on another system this comparison fails.
    QCOMPARE(parameters.value("osName").toString(), QStringLiteral("Linux"));
    QVERIFY(!parameters.value("osVersion").toString().isEmpty());
    QCOMPARE(parameters.value("uuid").toString(), GlobalSettings().value("uuid").toString());
    // The parameter is present even when nothing was exported yet, with an empty value.
    QCOMPARE(parameters.value("lastExporter").toString(), QString());
    QCOMPARE(parameters.value("crashCounter").toString(), QStringLiteral("0"));

    GlobalSettings().setValue("lastExporter", QStringLiteral("cocos2d"));
    GlobalSettings().setValue("crashCounter", 2);
    // The parameters are collected anew on each call, so the same object sees the values stored
    // just above.
    const QVariantMap later = startup.updaterConfig().parameters;
    QCOMPARE(later.value("lastExporter").toString(), QStringLiteral("cocos2d"));
    QCOMPARE(later.value("crashCounter").toString(), QStringLiteral("2"));
}

void TestStartupServices::withoutAFeedNothingIsSent()
{
    StartupServices startup{QString()};
    startup.createUpdateChecker();
    QSignalSpy finished(startup.updateChecker(), &WindowsUpdater::checkFinished);
    // With an empty feed address the call returns false, meaning that no check was started.
    QVERIFY(!startup.startBackgroundUpdateCheck());
    // Runs the event loop for a moment, so that a check started by mistake would have time to show
    // up.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
    QVERIFY(services->messages.isEmpty());
}

void TestStartupServices::loopbackFeedGetsOneBackgroundCheck()
{
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.answer(feedPath, CannedAnswer::ok(feedWithoutUpdates(), "application/rss+xml"));
    StartupServices startup(server.baseUrl());
    startup.createUpdateChecker();
    // The spy is set up before the check starts, so the signal cannot be missed.
    QSignalSpy finished(startup.updateChecker(), &WindowsUpdater::checkFinished);
    QVERIFY(startup.startBackgroundUpdateCheck());
    // Waiting also runs the event loop, which the network traffic needs; it gives up after 10
    // seconds.
    QVERIFY(finished.wait(10000));

    QCOMPARE(server.requests.size(), 1);
    const RecordedRequest& request = server.requests.first();
    // The parameters travel as XML elements in the body of a POST request, not in the address.
    QCOMPARE(request.method, QByteArray("POST"));
    const QByteArray uuid = GlobalSettings().value("uuid").toString().toUtf8();
    QVERIFY2(request.body.contains("<uuid>" + uuid + "</uuid>"), request.body);
    QVERIFY(request.body.contains("<crashCounter>0</crashCounter>"));
    QVERIFY(request.body.contains("<product>Atlasmith</product>"));
    // Nothing newer: a background check says nothing.
    QVERIFY(services->messages.isEmpty());
}

void TestStartupServices::automaticChecksOffSendNothingUntilAsked()
{
    LocalHttpServer server;
    server.answer(feedPath, CannedAnswer::ok(feedWithoutUpdates(), "application/rss+xml"));
    // Has to come after init(), which empties the settings, and before the background check that
    // reads it.
    GlobalSettings().setValue("autoUpdatesEnabled", false);
    StartupServices startup(server.baseUrl());
    startup.createUpdateChecker();
    QVERIFY(!startup.startBackgroundUpdateCheck());
    QTest::qWait(50);
    QCOMPARE(server.requests.size(), 0);

    // The checker is there for a check the user asks for, which reports its outcome.
    QSignalSpy finished(startup.updateChecker(), &WindowsUpdater::checkFinished);
    // Uses the same feed as the background test. There the result stays silent; here the user
    // asked, so "nothing new" must produce exactly one message.
    startup.updateChecker()->checkForUpdates();
    QVERIFY(finished.wait(10000));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages.first().title, QStringLiteral("No new updates available"));
}

void TestStartupServices::crashCheckInstallsTheHandler()
{
    StartupServices startup{QString()};
    startup.checkForCrashes();
    QVERIFY(GCrashHandler::isInstalled());
    QCOMPARE(GCrashHandler::logFolder(), GCrashHandler::defaultLogFolder());
    // The folder must lie below the temporary home, so that the test does not touch the user's own
    // crash logs.
    QVERIFY(GCrashHandler::logFolder().startsWith(home.path()));
    QVERIFY(QDir(GCrashHandler::logFolder()).exists());
    // A first start finds nothing and remembers when it looked.
    QVERIFY(GlobalSettings().contains("crashlogger-last-check"));
    QVERIFY(!services->crashDetected);
}

// Creates an application with GUI support, which the icon check needs.
QTEST_MAIN(TestStartupServices)
#include "tst_startupservices.moc"
