/*
 * Parses by consumption: each take function removes what it recognises from m_arguments, so
 * whatever remains at the end must be a sprite path or a mistake. applyOptions walks the option
 * table, and applyOption picks the takeAndSet overload that matches the kind of setter an option
 * holds. Bad input throws Error, which leaves the options applied before it in the settings.
 */
#include "CommandLine.h"

#include "exporters/ExporterText.h"
#include "OptionTable.h"
#include "UsageText.h"
#include "settings/core/Error.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

#include <variant>

QStringList CommandLine::takeProjectFiles()
{
    QStringList projects;
    // Taking an element shifts the next one into its place, so the index steps back: with "a.ams"
    // and "b.ams", the second is at 0 after the first is taken. An option's value ending in ".ams"
    // is moved out too.
    for (int i = 0; i < m_arguments.size(); ++i) {
        if (m_arguments.at(i).endsWith(QLatin1String(".ams"), Qt::CaseInsensitive))
            projects.append(m_arguments.takeAt(i--));
    }
    return projects;
}

bool CommandLine::takeValue(const QString& name, QString& value)
{
    const int index = m_arguments.indexOf(name);
    if (index < 0)
        return false;
    // Only a missing element counts as a missing value; a following argument that starts with "--"
    // is taken as the value.
    if (index + 1 >= m_arguments.size())
        throw Error(36, QStringLiteral("Missing value for parameter %1").arg(name));
    // The value goes first, because removing the name would shift the value's index.
    value = m_arguments.takeAt(index + 1);
    m_arguments.removeAt(index);
    return true;
}

void CommandLine::refuseRepetition(const QString& name) const
{
    // Counts exact matches among the arguments still left, so it has to run before takeValue
    // removes one.
    if (m_arguments.count(name) > 1)
        throw Error(36, QStringLiteral("Parameter %1 specified multiple times.").arg(name));
}

bool CommandLine::takeString(const QString& name, QString& value)
{
    refuseRepetition(name);
    return takeValue(name, value);
}

bool CommandLine::takeInt(const QString& name, int& value)
{
    refuseRepetition(name);
    QString text;
    if (!takeValue(name, text))
        return false;
    bool ok = false;
    // Base 10 is fixed, so "0x10" is refused rather than read as 16.
    value = text.toInt(&ok, 10);
    if (!ok)
        throw Error(36, QStringLiteral("Illegal value for %1: %2, integer required").arg(name, text));
    return true;
}

bool CommandLine::takeFloat(const QString& name, float& value)
{
    refuseRepetition(name);
    QString text;
    if (!takeValue(name, text))
        return false;
    bool ok = false;
    value = text.toFloat(&ok);
    if (!ok)
        throw Error(36, QStringLiteral("Illegal value for %1: %2, float required").arg(name, text));
    return true;
}

bool CommandLine::takeFlag(const QString& name)
{
    const int index = m_arguments.indexOf(name);
    if (index < 0)
        return false;
    // Removes one occurrence only. A repeated "--" flag leaves its second copy behind, which
    // addSpritePaths then refuses as unknown.
    m_arguments.removeAt(index);
    return true;
}

bool CommandLine::takeAll(const QString& name, QStringList& values)
{
    bool taken = false;
    QString value;
    // Each round removes one name and value pair, so the loop ends when the name is gone, or
    // throws if the last one has no value.
    while (takeValue(name, value)) {
        values.append(value);
        taken = true;
    }
    return taken;
}

void CommandLine::parseArguments(Settings* settings, const CommandLine& arguments)
{
    // Parsing empties the list it works on; the copy keeps the caller's arguments intact for
    // another parse.
    CommandLine copy = arguments;
    copy.applyOptions(settings);
}

namespace {

using Option = CommandLineOption;

// One function per kind of value: each takes the option's value from the arguments and
// hands it to the option's setter. They return whether the option was given.

bool takeAndSet(CommandLine&, const Option&, const std::monostate&, OptionTarget&)
{
    // Nothing is removed here, so such an option, if given with a leading "--", ends up refused as
    // unknown.
    return false;
}

bool takeAndSet(CommandLine& arguments, const Option& option, const Option::FlagSetter& set, OptionTarget& target)
{
    if (!arguments.takeFlag(option.name))
        return false;
    set(target);
    return true;
}

bool takeAndSet(CommandLine& arguments, const Option& option, const Option::TextSetter& set, OptionTarget& target)
{
    QString value;
    if (!arguments.takeString(option.name, value))
        return false;
    set(target, value);
    return true;
}

void checkRange(const Option& option, int value)
{
    const auto refuse = [&option](const char* bound) {
        return Error(36, QStringLiteral("Value for %1 must be %2 0 ").arg(option.name, QLatin1String(bound)));
    };
    // Zero is the difference between the two ranges: Positive refuses it, NotNegative lets it
    // through.
    if (option.range == Option::Range::Positive && value <= 0)
        throw refuse(">");
    if (option.range == Option::Range::NotNegative && value < 0)
        throw refuse(">=");
}

bool takeAndSet(CommandLine& arguments, const Option& option, const Option::IntSetter& set, OptionTarget& target)
{
    int value = 0;
    if (!arguments.takeInt(option.name, value))
        return false;
    // Checked before the setter runs, so an out-of-range value never reaches the settings.
    checkRange(option, value);
    set(target, value);
    return true;
}

bool takeAndSet(CommandLine& arguments, const Option& option, const Option::FloatSetter& set, OptionTarget& target)
{
    float value = 0.0f;
    if (!arguments.takeFloat(option.name, value))
        return false;
    set(target, value);
    return true;
}

bool takeAndSet(CommandLine& arguments, const Option& option, const Option::ListSetter& set, OptionTarget& target)
{
    QStringList values;
    if (!arguments.takeAll(option.name, values))
        return false;
    set(target, values);
    return true;
}

} // namespace

void CommandLine::applyOptions(Settings* settings)
{
    // One target serves the whole parse, so what one option notes in it, such as pixelFormatGiven,
    // is visible to options later in the order.
    OptionTarget target(settings);
    for (const CommandLineOption* option : OptionTable::inParseOrder())
        applyOption(*option, target);
    addSpritePaths(settings);
}

void CommandLine::applyOption(const CommandLineOption& option, OptionTarget& target)
{
    // The lambda is generic, so the compiler needs a takeAndSet overload for every alternative of
    // the Setter variant; a new kind of value needs its own.
    const bool given = std::visit([&](const auto& set) { return takeAndSet(*this, option, set, target); }, option.sets);
    if (option.afterwards)
        option.afterwards(target, given);
}

// What no option took are sprite files and folders.
void CommandLine::addSpritePaths(Settings* settings) const
{
    for (const QString& argument : m_arguments) {
        // Must run after all options are taken, or known ones would be refused here. An argument
        // with a single dash passes as a path.
        if (argument.startsWith(QLatin1String("--"))) {
            printUsage();
            throw Error(36, QStringLiteral("Unknown argument %1 - please check parameters or visit %2 for newer version")
                                .arg(argument, productWebAddress()));
        }
        settings->addCommandLineFiles(argument);
    }
}

void CommandLine::printUsage()
{
    UsageText::print();
}

void CommandLine::printVersionAndExit()
{
    QTextStream out(stdout);
    out << "Atlasmith " << QCoreApplication::applicationVersion() << '\n';
    out.flush();
    // Throwing instead of exiting unwinds the stack; the caller has to catch this and use its exit
    // code.
    throw CommandLineFinished{0};
}
