#pragma once

#include "GCrashLogCollectorImpl.h"

// For platforms that keep no crash logs for us: never finds any.
class GCrashLogCollectorImplDummy : public GCrashLogCollectorImpl
{
public:
    QStringList crashLogsSince(const QDateTime& since) override;
};
