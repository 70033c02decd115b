#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// A Lua string literal, with its double quotes, that reads back as text (the escaping of
// escapeLuaString).
QString luaStringLiteral(const QString& text);

// The Lua table notations of the Lua data files, spaced as " x = 1, y = 2, width = 3,
// height = 4 " and " width = 3, height = 4 " (the braces are the caller's).
QString formatLuaRect(const QRect& rect);
QString formatLuaSize(const QSize& size);
