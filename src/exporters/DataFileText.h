#pragma once

#include <QString>

// A real number as data files write it: 6 significant digits in the form of C's %g,
// with "." as decimal separator whatever the locale.
QString formatReal(double value);

// Text inside a Lua string literal in single or double quotes: backslash and both quotes
// are escaped, control characters become decimal escapes ("\010"), everything else
// stays as it is.
QString escapeLuaString(const QString& text);

// The text with control characters and other code points that a terminal would not
// show written as \uXXXX, for error messages.
QString printableText(const QString& text);

// For formats made of lines and separated fields, which know no escaping: throws
// Error 11 naming fileName when value holds a control character (a line break would
// start a new record) or one of separators.
void requireLineField(const QString& value, const QString& separators, const QString& fileName);
