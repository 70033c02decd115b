/*
 * Turns the feed address set at compile time into a QString.
 */
#include "UpdaterConfig.h"

#ifndef ATLASMITH_UPDATE_FEED_URL
#define ATLASMITH_UPDATE_FEED_URL ""
#endif

QString UpdaterConfig::builtInFeedBaseUrl()
{
    return QStringLiteral(ATLASMITH_UPDATE_FEED_URL);
}
