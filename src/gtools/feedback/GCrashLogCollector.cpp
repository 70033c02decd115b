#include "GCrashLogCollector.h"

#include "GCrashHandler.h"
#include "GCrashLogCollectorImplDummy.h"
#include "GCrashLogCollectorImplFolder.h"

#include "settings/core/GSettings.h"

const char* const GCrashLogCollector::lastCheckKey = "crashlogger-last-check";

namespace {

std::unique_ptr<GCrashLogCollectorImpl> platformCollector()
{
#ifdef Q_OS_UNIX
    return std::make_unique<GCrashLogCollectorImplFolder>(GCrashHandler::defaultLogFolder());
#else
    return std::make_unique<GCrashLogCollectorImplDummy>();
#endif
}

} // namespace

GCrashLogCollector::GCrashLogCollector()
    : impl(platformCollector())
{
}

GCrashLogCollector::GCrashLogCollector(std::unique_ptr<GCrashLogCollectorImpl> impl)
    : impl(std::move(impl))
{
}

GCrashLogCollector::~GCrashLogCollector() = default;

QStringList GCrashLogCollector::newCrashLogs()
{
    // Taken before asking, so that a log written meanwhile is found next time. Kept in
    // UTC, so that a change of time zone or daylight saving neither hides nor repeats logs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    GSettings settings;
    QDateTime since = settings.value(QLatin1String(lastCheckKey)).toDateTime();
    if (!since.isValid())
        since = now;
    const QStringList logs = impl->crashLogsSince(since.toUTC());
    settings.setValue(QLatin1String(lastCheckKey), now);
    return logs;
}
