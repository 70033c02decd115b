#pragma once

#include "GCrashLogCollectorImpl.h"

#include <memory>

// Finds the crash logs written since the previous check and remembers when it looked.
class GCrashLogCollector
{
public:
    // Uses the platform's source of crash logs.
    GCrashLogCollector();
    explicit GCrashLogCollector(std::unique_ptr<GCrashLogCollectorImpl> impl);
    ~GCrashLogCollector();

    QStringList newCrashLogs();

    static const char* const lastCheckKey;

private:
    std::unique_ptr<GCrashLogCollectorImpl> impl;
};
