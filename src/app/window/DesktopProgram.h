#pragma once

#include <QStringList>

#include <functional>

class AtlasmithApplication;

// The desktop program's start-up and end. Started with no arguments, or with "--gui"
// followed by files; the files open as if the desktop had asked, and a second start
// hands them to the program that already runs.
class DesktopProgram
{
public:
    // True when the arguments ask for the desktop program rather than the command line.
    static bool isDesktopStart(int argc, char** argv);
    // The files named after "--gui", made absolute against the current folder.
    static QStringList filesToOpen(int argc, char** argv);

    // Runs the program and returns its exit status: 0 after the last window closed, 1
    // after a start-up error or when the running program refused the files handed over.
    static int run(int& argc, char** argv);

    // The value types that cross threads and the engine's registries, as the program
    // needs them before its first window.
    static void registerEngineServices();
    // Runs body; an error that escapes it is shown in a message box and gives status 1.
    static int runGuarded(const std::function<int()>& body);

private:
    static void seedRandomGenerator();
    static int runApplication(AtlasmithApplication& application, const QStringList& files);
    static int handOverFiles(const QStringList& files);
    static void loadExporters();
    static void destroyWindows();
};
