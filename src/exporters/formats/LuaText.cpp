#include "LuaText.h"

QString luaStringLiteral(const QString& text)
{
    QString literal(QLatin1Char('"'));
    for (const QChar character : text) {
        const ushort code = character.unicode();
        if (character == QLatin1Char('"') || character == QLatin1Char('\\'))
            literal += QLatin1Char('\\') + character;
        else if (code < 0x20 || code == 0x7f)
            // Three digits always, so that a digit after the escape is not taken into it.
            literal += QStringLiteral("\\%1").arg(code, 3, 10, QLatin1Char('0'));
        else
            literal += character;
    }
    return literal + QLatin1Char('"');
}

QString formatLuaRect(const QRect& rect)
{
    return QStringLiteral(" x = %1, y = %2, width = %3, height = %4 ").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString formatLuaSize(const QSize& size)
{
    return QStringLiteral(" width = %1, height = %2 ").arg(size.width()).arg(size.height());
}
