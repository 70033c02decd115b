// The dialogs the application object opens for every window: preferences (announced as
// changed however they close), feedback, the manual update check and the command-line
// tool, which the first window of a run offers and every window's File menu holds.
#include "AppTestSupport.h"
#include "StartupWizardTestSupport.h"
#include "../gtools/LocalHttpServer.h"
#include "../gtools/ModalDriver.h"
#include "../gtools/RecordingServices.h"

#include "app/dialogs/ApplicationDialogs.h"
#include "app/dialogs/Preferences.h"
#include "app/dialogs/StartupWizard.h"
#include "app/viewer/CheckerboardTile.h"
#include "app/window/MainWindow.h"
#include "gtools/feedback/FeedbackDialog.h"
#include "gtools/updater/WindowsUpdater.h"
#include "gtools/widgets/action/GAction.h"
#include "gtools/widgets/simple/GColorButton.h"
#include "settings/core/GlobalSettings.h"

#include <QMenuBar>
#include <QNetworkProxy>

namespace {

// Deleting the window is not the end of its project; waiting here keeps the shutdown from running
// on into the next test.
void destroyWindow(MainWindow* window)
{
    delete window;
    MainWindow::waitForClosedProjects();
}

} // namespace

// Each test reaches the dialogs through the application object. Modal dialogs are driven by a
// handler that is registered before the call that opens them, while the installer wizards are not
// modal and are found afterwards among the visible top-level windows. A test must therefore delete
// or close its wizards, or a later test would count them.
class TestApplicationDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void preferencesClosedAnyWayAnnounceChanges_data();
    void preferencesClosedAnyWayAnnounceChanges();
    void feedbackCarriesProductExporterAndVersion();
    void manualUpdateCheckReportsItsOutcome();
    void installActionOpensAnInstallerEachTime();
    void fileMenuHoldsTheInstallerAfterPublish();
    void firstWindowOfARunOffersTheCommandLineTool();

private:
    RecordingServices* services = nullptr;
};

void TestApplicationDialogs::initTestCase()
{
    // Requests to the local server must reach it directly, whatever proxy the system has
    // configured.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void TestApplicationDialogs::init()
{
    // Preferences are shared by the whole process, so values stored by one test, such as
    // commandlineToolPath, would otherwise change what the next one sees.
    GlobalSettings().clear();
    // Runs before every test, so the pointer refers to the recorder installed for the current one.
    services = RecordingServices::install();
}

void TestApplicationDialogs::preferencesClosedAnyWayAnnounceChanges_data()
{
    QTest::addColumn<QString>("way");
    // Tells whether the colour picked in the dialog is expected to survive; of the four ways to
    // close it, only Ok keeps it.
    QTest::addColumn<bool>("stored");
    QTest::newRow("Ok") << "ok" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("close button") << "close" << false;
}

void TestApplicationDialogs::preferencesClosedAnyWayAnnounceChanges()
{
    QFETCH(QString, way);
    QFETCH(bool, stored);
    QSignalSpy announced(AtlasmithApplication::instance(), &AtlasmithApplication::syncSettings);
    const QRgb chosen = qRgb(0x33, 0x66, 0x99);
    // Registered first because showPreferences() does not return until the dialog is closed. The
    // handler changes a colour in every case, so the ways of closing differ only in whether that
    // change is kept.
    onNextModal<Preferences>([way, chosen](Preferences* dialog) {
        dialog->findChild<GColorButton*>(QStringLiteral("gridColor1"))->setColor(QColor(chosen));
        if (way == "ok")
            dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        else if (way == "cancel")
            dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        else if (way == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    AtlasmithApplication::instance()->showPreferences(nullptr);
    // Exactly one announcement is expected, even for a cancelled dialog, and it must have been
    // made by the time the call returns.
    QCOMPARE(announced.count(), 1);
    // What the sheet preview and the image viewer read when told.
    QCOMPARE(CheckerboardTile::firstGridColor(), stored ? chosen : 0xFFFFFFFFu);
}

void TestApplicationDialogs::feedbackCarriesProductExporterAndVersion()
{
    GlobalSettings().setValue(QStringLiteral("lastExporter"), QStringLiteral("json-array"));
    const QVariantMap information = ApplicationDialogs::feedbackInformation();
    QCOMPARE(information.value("product").toString(), QStringLiteral("Atlasmith"));
    QCOMPARE(information.value("lastExporter").toString(), QStringLiteral("json-array"));
    QCOMPARE(information.value("version").toString(), QCoreApplication::applicationVersion());
    // Checking the size as well means that any further entry added to the feedback data fails here
    // and has to be a deliberate change.
    QCOMPARE(information.size(), 3);

    bool askedNormally = false;
    onNextModal<FeedbackDialog>([&askedNormally](FeedbackDialog* dialog) {
        // The flag starts as false and is set only here, so the test also fails when no dialog
        // opens. Rejecting closes the dialog without sending anything.
        askedNormally = !dialog->isCrashMode();
        dialog->reject();
    });
    AtlasmithApplication::instance()->showFeedbackDialog(nullptr);
    QVERIFY(askedNormally);
}

void TestApplicationDialogs::manualUpdateCheckReportsItsOutcome()
{
    LocalHttpServer server;
    // A well-formed feed whose channel has no items: the check itself succeeds and finds nothing
    // newer, which is a different outcome from a failed request.
    server.answer("/Atlasmith/updatecheck.php",
                  CannedAnswer::ok("<?xml version=\"1.0\"?><rss><channel/></rss>"));
    UpdaterConfig config;
    config.feedBaseUrl = server.baseUrl();
    // The application is not handed this updater, yet its manual check is expected to reach it, so
    // the object has to exist before updateCheck() is called and until the check has finished.
    WindowsUpdater updater(config);
    QSignalSpy finished(&updater, &WindowsUpdater::checkFinished);
    AtlasmithApplication::instance()->updateCheck(nullptr);
    QVERIFY(finished.wait(10000));
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages.first().title, QStringLiteral("No new updates available"));
}

void TestApplicationDialogs::installActionOpensAnInstallerEachTime()
{
    GAction* action = AtlasmithApplication::instance()->installCommandLineToolAction();
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Install Command Line Tool"));
    QCOMPARE(action->statusTip(), QStringLiteral("Install command line client"));
    QCOMPARE(action->menuRole(), QAction::ApplicationSpecificRole);
    // The action belongs to the application and not to a window, so it outlives each window whose
    // menu shows it.
    QCOMPARE(action->parent(), AtlasmithApplication::instance());

    // Two triggers must give two wizards; an open one is not reused.
    action->trigger();
    action->trigger();
    const QList<StartupWizard*> wizards = openWizards();
    QCOMPARE(wizards.size(), 2);
    for (StartupWizard* wizard : wizards) {
        QVERIFY(wizard->isClosable());
        // Without a parent nothing else deletes the wizard, so the test does so itself.
        QVERIFY(!wizard->parent());
        delete wizard;
    }
}

void TestApplicationDialogs::fileMenuHoldsTheInstallerAfterPublish()
{
    // With this key stored the tool is no longer offered at start, so the one wizard counted below
    // can only come from the menu entry.
    GlobalSettings().setValue(QStringLiteral("commandlineToolPath"), QStringLiteral("ok"));
    auto* window = new MainWindow;
    QMenu* file = window->menuBar()->actions().first()->menu();
    const QList<QAction*> entries = file->actions();
    int publish = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->text() == QStringLiteral("Publish"))
            publish = i;
    }
    // Guards the at() calls that follow: publish stays -1 if the entry is missing, and three more
    // entries must come after it. With Publish at index 5, for example, the menu needs at least 9
    // entries.
    QVERIFY(publish >= 0 && publish + 3 < entries.size());
    QVERIFY(entries.at(publish + 1)->isSeparator());
    // Compares addresses: the menu must hold the application's own action, not a copy with the
    // same text. The cast gives both sides the same type, as QCOMPARE requires.
    QCOMPARE(entries.at(publish + 2),
             static_cast<QAction*>(AtlasmithApplication::instance()->installCommandLineToolAction()));
    QVERIFY(entries.at(publish + 3)->isSeparator());

    entries.at(publish + 2)->trigger();
    const QList<StartupWizard*> wizards = openWizards();
    QCOMPARE(wizards.size(), 1);
    QVERIFY(wizards.first()->isClosable());
    delete wizards.first();
    destroyWindow(window);
}

// The offer is made once per run of the process, so this test depends on no earlier one having
// shown a main window while commandlineToolPath was absent. Keep that in mind when adding tests
// before it.
void TestApplicationDialogs::firstWindowOfARunOffersTheCommandLineTool()
{
    auto* first = new MainWindow;
    first->show();
    // Polls, since the wizard need not be open yet when show() returns.
    QTRY_COMPARE(openWizards().size(), 1);
    StartupWizard* wizard = openWizards().first();
    QCOMPARE(wizard->currentId(), int(StartupWizard::InstallCommandLineToolPage));
    wizard->close(); // not confirmed: it comes back at the next start, not with every window

    auto* second = new MainWindow;
    second->show();
    // Gives a wizard that opens with a delay the chance to appear; without the pause the check for
    // none could pass too early.
    QTest::qWait(50);
    QVERIFY(openWizards().isEmpty());
    // Closing the wizard unconfirmed must leave no trace in the preferences, or the next start
    // would not offer the tool again.
    QVERIFY(!GlobalSettings().contains(QStringLiteral("commandlineToolPath")));
    destroyWindow(second);
    destroyWindow(first);
}

ATLASMITH_APP_TEST_MAIN(TestApplicationDialogs)
#include "tst_applicationdialogs.moc"
