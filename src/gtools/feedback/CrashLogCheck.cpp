#include "CrashLogCheck.h"

#include "FeedbackDialog.h"
#include "GCrashLogCollector.h"

#include "gtools/updater/GApplicationServices.h"

void checkForCrashLogs()
{
    GCrashLogCollector collector;
    checkForCrashLogs(collector);
}

void checkForCrashLogs(GCrashLogCollector& collector)
{
    const QStringList logs = collector.newCrashLogs();
    if (logs.isEmpty())
        return;
    GApplicationServices::instance().markCrashDetected();
    QVariantMap logsByKey;
    for (int i = 0; i < logs.size(); ++i)
        logsByKey.insert(QStringLiteral("log-%1").arg(i + 1), logs.at(i));
    FeedbackDialog dialog(nullptr, logsByKey, logs.first());
    dialog.exec();
}
