#pragma once

#include <QStringList>

// The headless program: parses the arguments, publishes, and returns the exit status
// (0 when no error was reported).
class CommandLineProgram
{
public:
    static int run(int argc, char* argv[]);
    // Sets up the registries, meta types and console every run needs.
    static void initialize();
};
