#pragma once

#include <QString>

// Text inside a JSON string literal: backslash, double quote, backspace, form feed,
// line feed, carriage return and tab become their escape sequences.
QString escapeJsonString(QString text);

// The address of the product's web site that data files name (a build setting).
QString productWebAddress();
