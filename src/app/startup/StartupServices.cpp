/*
 * Looks after crash logs, the install id and the update checker at start-up. The steps share the
 * preferences: installId creates its entry there, and updaterConfig reads the id, the last
 * exporter and the crash count from them. The checker gets its configuration once, when it is
 * created, so values stored later don't show up in it.
 */
#include "StartupServices.h"

#include "app/dialogs/ApplicationDialogs.h"
#include "app/application/AtlasmithApplication.h"
#include "gtools/application/SystemInquiry.h"
#include "gtools/feedback/CrashLogCheck.h"
#include "gtools/feedback/GCrashHandler.h"
#include "gtools/updater/WindowsUpdater.h"
#include "settings/core/GlobalSettings.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

const char* const installIdKey = "uuid";
const char* const lastExporterKey = "lastExporter";

} // namespace

StartupServices::StartupServices(const QString& feedBaseUrl)
    : feedBaseUrl(feedBaseUrl)
{
}

// Defined here because the header only declares WindowsUpdater, and unique_ptr needs the complete
// type to delete it.
StartupServices::~StartupServices() = default;

void StartupServices::checkForCrashes()
{
    // A failure is only logged; start-up goes on and still looks for earlier crash logs.
    if (!GCrashHandler::install())
        qWarning("Crash logs cannot be written to %s", qPrintable(GCrashHandler::defaultLogFolder()));
    checkForCrashLogs();
}

QString StartupServices::installId()
{
    GlobalSettings settings;
    // Written only when missing, so later calls return the same id.
    if (!settings.contains(QLatin1String(installIdKey)))
        settings.setValue(QLatin1String(installIdKey), QUuid::createUuid().toString());
    return settings.value(QLatin1String(installIdKey)).toString();
}

QString StartupServices::iconPath()
{
    return QStringLiteral(":/resources/Icon.png");
}

UpdaterConfig StartupServices::updaterConfig() const
{
    const QString id = installId();
    const GlobalSettings settings;
    const SystemInquiry* system = SystemInquiry::instance();
    UpdaterConfig config;
    config.iconPath = iconPath();
    config.feedBaseUrl = feedBaseUrl;
    // A missing last exporter goes in as an empty string. The crash count is held at zero or
    // above: a stored -3 or a text that is no number gives 0.
    config.parameters = {
        {QStringLiteral("product"), ApplicationDialogs::productName()},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("osName"), system->osName()},
        {QStringLiteral("osVersion"), system->osVersion()},
        {QStringLiteral("uuid"), id},
        {QStringLiteral("lastExporter"),
         settings.value(QLatin1String(lastExporterKey), QString()).toString()},
        // The crashes the crash-log check has counted since this version was installed.
        {QStringLiteral("crashCounter"),
         QString::number(qMax(0, settings.value(QLatin1String(crashCounterKey), 0).toInt()))},
    };
    return config;
}

void StartupServices::createUpdateChecker()
{
    AtlasmithApplication::initResources();
    // A second call keeps the existing checker, so pointers from updateChecker stay valid.
    if (!updater)
        updater = std::make_unique<WindowsUpdater>(updaterConfig());
}

bool StartupServices::startBackgroundUpdateCheck()
{
    // The null test comes first, so calling this before createUpdateChecker just returns false.
    if (!updater || !updater->isConfigured() || !updater->autoUpdatesEnabled())
        return false;
    updater->checkForUpdatesInBackground();
    return true;
}
