// Pictures of the preferences (both tabs, and the question before statistics are switched
// off), the command-line tool page of the start-up wizard and the Flash dialog, as a
// person sees them.
#include "../gtools/ModalDriver.h"
#include "../gtools/TestEnvironment.h"

#include "app/dialogs/FindFlashDialog.h"
#include "app/dialogs/Preferences.h"
#include "app/dialogs/StartupWizard.h"
#include "gtools/updater/WindowsUpdater.h"
#include "settings/core/GlobalSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Shows the widget, grabs its contents into a file in the screenshot folder and leaves the widget
// open. A window that is not exposed in time or a file that can't be written gives false, which
// main() turns into a failing exit code.
bool save(QWidget* widget, const QString& name)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    // Exposure only tells that the window has reached the screen; the extra time lets pending
    // layout and painting run before the grab.
    QTest::qWait(300);
    const QString file = QDir(QStringLiteral(ATLASMITH_SCREENSHOT_DIR)).filePath(name);
    const bool saved = widget->grab().save(file);
    qInfo("%s %s", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

// Builds a new dialog for each picture, so that no widget state carries over from one picture to
// the next.
bool shootPreferences(const QString& name, int tab)
{
    Preferences preferences;
    preferences.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    return save(&preferences, name);
}

// The caller owns the updater. An empty feed stands for a build without an update server, and
// main() keeps the updater alive to the end of the block in which the pictures are taken.
std::unique_ptr<WindowsUpdater> updaterFor(const QString& feed)
{
    UpdaterConfig config;
    config.feedBaseUrl = feed;
    return std::make_unique<WindowsUpdater>(config);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Comes before the application object and the first GlobalSettings, so that nothing is read or
    // stored before the environment has been replaced.
    useIsolatedEnvironment(home.path());
    QApplication application(argc, argv);
    QDir().mkpath(QStringLiteral(ATLASMITH_SCREENSHOT_DIR));
    GlobalSettings().setValue(QStringLiteral("defaultSettings"), QStringLiteral("<data/>"));
    GlobalSettings().setCustomExporterPath(QDir::homePath() + QStringLiteral("/exporters"));

    // The &= operator does not short-circuit, so a failed picture doesn't keep the later ones from
    // being taken; one failure is enough to make the exit code 1.
    bool ok = true;
    {
        // A build without an update server, as built by default.
        auto updater = updaterFor(QString());
        ok &= shootPreferences(QStringLiteral("preferences-settings.png"), 0);
        ok &= shootPreferences(QStringLiteral("preferences-updates.png"), 1);
    }
    {
        auto updater = updaterFor(QStringLiteral("https://updates.example.org"));
        ok &= shootPreferences(QStringLiteral("preferences-updates-configured.png"), 1);
        // The question when the user switches statistics off.
        Preferences preferences;
        bool appealSaved = false;
        // Must be set up before the click below, because the message box is answered while click()
        // is still running. If the box never appears, appealSaved stays false and the run fails.
        onNextModal<QMessageBox>([&appealSaved](QMessageBox* appeal) {
            appealSaved = save(appeal, QStringLiteral("statistics-appeal.png"));
            clickButton(appeal, QMessageBox::Yes);
        });
        preferences.findChild<QCheckBox*>(QStringLiteral("sendStatisticsCheckBox"))->click();
        ok &= appealSaved;
    }
    {
        StartupWizard* wizard = StartupWizard::showAtStartIfNeeded();
        // A null wizard counts as a failure here, and the delete below accepts null.
        ok &= wizard && save(wizard, QStringLiteral("startup-wizard.png"));
        delete wizard;
    }
    {
        FindFlashDialog flash;
        ok &= save(&flash, QStringLiteral("flash-dialog.png"));
    }
    return ok ? 0 : 1;
}
