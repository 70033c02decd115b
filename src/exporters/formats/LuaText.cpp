/*
 * Turns Qt values into fragments of Lua source: text is escaped before it is quoted, so the outer
 * quotes stay bare, and numbers fill fixed patterns.
 */
#include "LuaText.h"

#include "exporters/DataFileText.h"

QString luaStringLiteral(const QString& text)
{
    return QLatin1Char('"') + escapeLuaString(text) + QLatin1Char('"');
}

QString formatLuaRect(const QRect& rect)
{
    return QStringLiteral(" x = %1, y = %2, width = %3, height = %4 ").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString formatLuaSize(const QSize& size)
{
    return QStringLiteral(" width = %1, height = %2 ").arg(size.width()).arg(size.height());
}
