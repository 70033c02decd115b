/*
 * Turns the crash logs found at start-up into a counter in the settings and a feedback dialog. The
 * collector supplies the new logs, their number is added to the counter, and when there are logs
 * the dialog runs modally until the user sends or gives up.
 */
#include "CrashLogCheck.h"

#include "FeedbackDialog.h"
#include "GCrashLogCollector.h"

#include "settings/core/GSettings.h"
#include "gtools/updater/GApplicationServices.h"

#include <QCoreApplication>

const char* const crashCounterKey = "crashCounter";
const char* const crashCounterVersionKey = "crashCounterVersion";

namespace {

// The update check reports how many crashes this version has had: the count starts
// again when another version runs.
void countCrashes(int newCrashes)
{
    GSettings settings;
    const QString version = QCoreApplication::applicationVersion();
    int counted = qMax(0, settings.value(QLatin1String(crashCounterKey), 0).toInt());
    // If 3 crashes were stored for another version and 2 are new, the counter becomes 2, not 5.
    if (settings.value(QLatin1String(crashCounterVersionKey)).toString() != version) {
        counted = 0;
        settings.setValue(QLatin1String(crashCounterVersionKey), version);
    }
    settings.setValue(QLatin1String(crashCounterKey), counted + newCrashes);
}

} // namespace

void checkForCrashLogs()
{
    GCrashLogCollector collector;
    checkForCrashLogs(collector);
}

void checkForCrashLogs(GCrashLogCollector& collector)
{
    const QStringList logs = collector.newCrashLogs();
    // Runs with zero logs too, so that a new version resets the counter at its first start.
    countCrashes(logs.size());
    if (logs.isEmpty())
        return;
    GApplicationServices::instance().markCrashDetected();
    // The names log-1, log-2 and so on must match the pattern in FeedbackDialog::logKeys(), which
    // makes an editable tab for each.
    QVariantMap logsByKey;
    for (int i = 0; i < logs.size(); ++i)
        logsByKey.insert(QStringLiteral("log-%1").arg(i + 1), logs.at(i));
    FeedbackDialog dialog(nullptr, logsByKey, logs.first());
    dialog.exec();
}
