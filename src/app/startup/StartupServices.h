#pragma once

#include "gtools/updater/UpdaterConfig.h"

#include <memory>

class WindowsUpdater;

// The steps of start-up that look after the installation rather than the packing work:
// the crash handler and the check for crashes of earlier runs, the install id, the one
// update checker and the background update check. Start-up calls them in this order, at
// the points named below, and keeps this object until the program ends.
class StartupServices
{
public:
    explicit StartupServices(const QString& feedBaseUrl = UpdaterConfig::builtInFeedBaseUrl());
    ~StartupServices();

    StartupServices(const StartupServices&) = delete;
    StartupServices& operator=(const StartupServices&) = delete;

    // Right after the application and organisation names are set: installs the crash
    // handler and asks the user about crashes since the previous start.
    void checkForCrashes();
    // Right after the Flash renderer is created: creates the install id when there is none
    // and the update checker.
    void createUpdateChecker();
    // Right after the exporter scan: starts a background update check when the build has a
    // feed address and the user allows automatic checks. True when one was started.
    bool startBackgroundUpdateCheck();

    WindowsUpdater* updateChecker() const { return updater.get(); }
    // The configuration handed to the update checker, read from the preferences now.
    UpdaterConfig updaterConfig() const;

    // The install id ("uuid"): a random UUID in braces, created on first use and kept.
    static QString installId();
    static QString iconPath();

private:
    QString feedBaseUrl;
    std::unique_ptr<WindowsUpdater> updater;
};
