#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Settings;
struct CommandLineOption;
struct OptionTarget;

// Ends the command-line run at once with an exit code ("--help", "--version").
struct CommandLineFinished
{
    int exitCode = 0;
};

// The arguments of the command line without the program path, and the parser that
// applies them to a project's settings. Options are taken in a fixed order, not in
// command-line order (see OptionTable); what is left over are sprite files and folders.
class CommandLine
{
public:
    CommandLine() = default;
    explicit CommandLine(const QStringList& arguments)
        : m_arguments(arguments)
    {
    }

    const QStringList& arguments() const { return m_arguments; }

    // Moves every argument ending in ".ams" (any case) out, in order.
    QStringList takeProjectFiles();

    // Applies the options to settings. Throws Error at the first bad option and
    // CommandLineFinished for "--help" and "--version".
    static void parseArguments(Settings* settings, const CommandLine& arguments);

    static void printUsage();
    [[noreturn]] static void printVersionAndExit();

    bool takeValue(const QString& name, QString& value);
    bool takeString(const QString& name, QString& value);
    bool takeInt(const QString& name, int& value);
    bool takeFloat(const QString& name, float& value);
    bool takeFlag(const QString& name);
    bool takeAll(const QString& name, QStringList& values);

private:
    void refuseRepetition(const QString& name) const;
    void applyOptions(Settings* settings);
    void applyOption(const CommandLineOption& option, OptionTarget& target);
    void addSpritePaths(Settings* settings) const;

    QStringList m_arguments;
};
