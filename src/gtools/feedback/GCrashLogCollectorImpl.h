#pragma once

#include <QDateTime>
#include <QStringList>

// A source of crash logs on one platform.
class GCrashLogCollectorImpl
{
public:
    virtual ~GCrashLogCollectorImpl() = default;
    // The texts of the crash logs written after the given time.
    virtual QStringList crashLogsSince(const QDateTime& since) = 0;
};
