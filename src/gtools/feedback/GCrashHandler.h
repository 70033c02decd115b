#pragma once

#include <QString>

// Leaves a crash log behind when the program dies of a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT): the signal, the time, the version and a backtrace, in a file
// of its own in the log folder. The crash-log check finds these files at the next start.
// The handler uses only async-signal-safe calls; everything it needs is prepared by
// install(). After writing the log the signal takes its default course.
class GCrashHandler
{
public:
    // "crashlogs" in the program's data folder; the organisation and application names
    // must be set first.
    static QString defaultLogFolder();

    // Creates the folder and installs the handler; false when the folder cannot be made
    // or its name is too long. Calling it again switches to the new folder.
    static bool install(const QString& logFolder = defaultLogFolder());
    static bool isInstalled();
    static QString logFolder();

    // Crash logs are named crash-<UTC date>-<UTC time>-<process id>.log.
    static QString fileNamePattern() { return QStringLiteral("crash-*.log"); }
};
