#pragma once

#include "UpdaterConfig.h"

// The process-wide update checker and the update preferences. Start-up creates the one
// platform checker; everybody else reaches it through instance().
class AutoUpdater
{
public:
    explicit AutoUpdater(const UpdaterConfig& config);
    virtual ~AutoUpdater();

    AutoUpdater(const AutoUpdater&) = delete;
    AutoUpdater& operator=(const AutoUpdater&) = delete;

    static AutoUpdater* instance();

    // Silent unless an update the user has not skipped is found.
    virtual void checkForUpdatesInBackground() = 0;
    // Reports every outcome, including failures and "nothing new".
    virtual void checkForUpdates() = 0;

    bool isConfigured() const;

    bool autoUpdatesEnabled() const;
    void setAutoUpdatesEnabled(bool enabled);
    // Always true in a pre-release build.
    bool enableBetaUpdates() const;
    void setEnableBetaUpdates(bool enabled);
    bool sendStatisticsEnabled() const;
    void setSendStatisticsEnabled(bool enabled);

    static QString preReleaseTag();

protected:
    UpdaterConfig config;
    // The mode of the check whose answer is being handled.
    bool interactive = false;
};
