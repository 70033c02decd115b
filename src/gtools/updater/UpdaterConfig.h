#pragma once

#include <QString>
#include <QVariantMap>

// What start-up hands to the update checker and, through it, to the update dialogs.
struct UpdaterConfig
{
    QString iconPath;
    // Base address of the release feed, without a trailing slash; empty: no update checks.
    QString feedBaseUrl;
    // Statistics sent with a check when the user allows it, one text per key.
    QVariantMap parameters;

    // The feed address this build was configured with (empty unless set when building).
    static QString builtInFeedBaseUrl();
};
