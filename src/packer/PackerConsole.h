#pragma once

#include <QString>

#include <functional>

// Where the engine prints leveled console messages. The command-line front end
// installs its console; without one nothing is printed.
class PackerConsole
{
public:
    using Printer = std::function<void(int level, const QString& text)>;

    static void install(Printer printer);
    static void print(int level, const QString& text);
};
