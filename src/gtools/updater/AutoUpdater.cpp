/*
 * Registers the single updater object and stores the user's update preferences. The constructor
 * publishes the object and the destructor withdraws it, so instance() is null before the one and
 * after the other. Preferences are not cached: getters and setters go to GSettings each time, so a
 * change shows at the next read.
 */
#include "AutoUpdater.h"

#include "settings/core/GSettings.h"

#include <QDebug>

#include <cstdlib>

#ifndef ATLASMITH_PRERELEASE_TAG
#define ATLASMITH_PRERELEASE_TAG ""
#endif

namespace {

AutoUpdater* theInstance = nullptr;

const char* const autoUpdatesKey = "autoUpdatesEnabled";
const char* const betaUpdatesKey = "enableBetaUpdates";
const char* const statisticsKey = "sendStatisticsEnabled";

} // namespace

AutoUpdater::AutoUpdater(const UpdaterConfig& config)
    : config(config)
{
    // A second updater ends the process with exit code 10 instead of replacing the first.
    if (theInstance) {
        qDebug() << "AutoUpdater already initialised";
        std::exit(10);
    }
    theInstance = this;
}

AutoUpdater::~AutoUpdater()
{
    if (theInstance == this)
        theInstance = nullptr;
}

AutoUpdater* AutoUpdater::instance()
{
    return theInstance;
}

bool AutoUpdater::isConfigured() const
{
    return !config.feedBaseUrl.trimmed().isEmpty();
}

bool AutoUpdater::autoUpdatesEnabled() const
{
    // Counts as enabled until the user has stored a choice.
    return GSettings().value(QLatin1String(autoUpdatesKey), true).toBool();
}

void AutoUpdater::setAutoUpdatesEnabled(bool enabled)
{
    GSettings().setValue(QLatin1String(autoUpdatesKey), enabled);
}

bool AutoUpdater::enableBetaUpdates() const
{
    // A tag wins over the stored preference, which stays saved but is not consulted.
    if (!preReleaseTag().isEmpty())
        return true;
    return GSettings().value(QLatin1String(betaUpdatesKey), false).toBool();
}

void AutoUpdater::setEnableBetaUpdates(bool enabled)
{
    GSettings().setValue(QLatin1String(betaUpdatesKey), enabled);
}

bool AutoUpdater::sendStatisticsEnabled() const
{
    return GSettings().value(QLatin1String(statisticsKey), true).toBool();
}

void AutoUpdater::setSendStatisticsEnabled(bool enabled)
{
    GSettings().setValue(QLatin1String(statisticsKey), enabled);
}

QString AutoUpdater::preReleaseTag()
{
    return QStringLiteral(ATLASMITH_PRERELEASE_TAG);
}
