#pragma once

#include "GCrashLogCollectorImpl.h"

#include <QString>

// The crash logs our own crash handler (GCrashHandler) leaves in a folder.
class GCrashLogCollectorImplFolder : public GCrashLogCollectorImpl
{
public:
    explicit GCrashLogCollectorImplFolder(const QString& folder);

    // The newest logs, oldest first; each cut to a readable length.
    QStringList crashLogsSince(const QDateTime& since) override;

    static constexpr int maxLogs = 10;
    static constexpr qint64 maxLogBytes = 256 * 1024;

private:
    QString folder;
};
