#pragma once

#include <QString>

// A CSS identifier that reads back as text: characters that cannot stand in an
// identifier, and a leading digit, are escaped as CSS Syntax requires.
QString escapeCssIdentifier(const QString& text);

// url("...") naming the address, quoted and escaped as a CSS string.
QString cssUrl(const QString& address);
