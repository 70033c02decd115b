/*
 * Ignores the given time and answers with an empty list.
 */
#include "GCrashLogCollectorImplDummy.h"

QStringList GCrashLogCollectorImplDummy::crashLogsSince(const QDateTime&)
{
    return {};
}
