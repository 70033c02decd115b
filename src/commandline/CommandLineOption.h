#pragma once

#include "settings/model/GEnumInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

class AlgorithmSettings;
class AndEngine;
class Settings;
class SpriteSettings;

// What the options of one parse are applied to: a project's settings, and what the parse
// remembers while it runs.
struct OptionTarget
{
    explicit OptionTarget(Settings* settings);

    Settings* settings;
    SpriteSettings* sprite;
    AlgorithmSettings* algorithm;
    AndEngine* andEngine;
    // "--opt" was taken: a texture format derived from a .pkm sheet name must then match it.
    bool pixelFormatGiven = false;
};

// A list of values that the help text prints below an option's description.
struct OptionValues
{
    enum Source { None, EnumKeys, DataFormats, Algorithms };

    Source source = None;
    const GEnumInfoBase* enumInfo = nullptr; // for EnumKeys
};

template<typename T>
OptionValues enumKeys()
{
    return {OptionValues::EnumKeys, GEnumInfo<T>::instance()};
}

// One row of the option table: the option's name, the kind of value it takes (the
// alternative its setter holds), what it sets, and how the help text shows it.
struct CommandLineOption
{
    using FlagSetter = std::function<void(OptionTarget&)>;
    using TextSetter = std::function<void(OptionTarget&, const QString&)>;
    using IntSetter = std::function<void(OptionTarget&, int)>;
    using FloatSetter = std::function<void(OptionTarget&, float)>;
    // Every occurrence of the option, in command-line order.
    using ListSetter = std::function<void(OptionTarget&, const QStringList&)>;
    // std::monostate: an option the help text lists but the parser does not take.
    using Setter = std::variant<std::monostate, FlagSetter, TextSetter, IntSetter, FloatSetter, ListSetter>;

    // The range an int value must lie in before it is set.
    enum class Range { Any, Positive, NotNegative };

    // Empty for a row that is only a line of the help text (a heading, a blank line):
    // the line is the one element of help.
    QString name;
    // The parser takes the options in this order, lowest first, whatever the order on the
    // command line; where two options set the same property, the later one wins.
    int parseOrder = 0;
    Setter sets;
    Range range = Range::Any;
    // Runs after the option's turn whether or not the option was given.
    std::function<void(OptionTarget&, bool given)> afterwards;

    // The help text: the option and its placeholder from the indent, the first line of
    // help from the column (one blank further when they reach it), the other lines below
    // at column 30, then the list of values. No help: the option is not listed.
    QString placeholder;
    QStringList help;
    OptionValues values;
    int indent = 2;
    int column = 30;

    bool isOption() const { return !name.isEmpty(); }
    bool isListed() const { return !help.isEmpty(); }
};
