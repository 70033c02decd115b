#pragma once

class GCrashLogCollector;

// Run once at start-up: when the program crashed since the previous start, marks the
// application as having crashed and asks the user to send the crash logs.
void checkForCrashLogs();
void checkForCrashLogs(GCrashLogCollector& collector);
