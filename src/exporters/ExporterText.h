#pragma once

#include <QString>

// Text inside a JSON string literal: backslash and double quote are escaped; backspace,
// form feed, line feed, carriage return and tab become their short escapes, and every
// other character below U+0020 becomes \u00XX, so that any name gives valid JSON.
QString escapeJsonString(QString text);

// The address of the product's web site that data files name (a build setting).
QString productWebAddress();
