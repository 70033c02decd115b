#pragma once

class GCrashLogCollector;

// The number of crashes found since this version first ran, and that version.
extern const char* const crashCounterKey;
extern const char* const crashCounterVersionKey;

// Run once at start-up: when the program crashed since the previous start, marks the
// application as having crashed and asks the user to send the crash logs.
void checkForCrashLogs();
void checkForCrashLogs(GCrashLogCollector& collector);
