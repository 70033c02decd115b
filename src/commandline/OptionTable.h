#pragma once

#include "CommandLineOption.h"

#include <vector>

// The options of the command line, written once each: the parser takes them from here
// and the help text lists them from here.
class OptionTable
{
public:
    // In the order of the help text, with its headings and blank lines.
    static const std::vector<CommandLineOption>& rows();
    // The options the parser takes, in the order it takes them.
    static std::vector<const CommandLineOption*> inParseOrder();
};
