/*
 * Fills numbered placeholders with integers, which contain no percent sign that a later arg()
 * could mistake for one.
 */
#include "JsonNotation.h"

QString formatJsonRect(const QRect& rect)
{
    return QStringLiteral("{\"x\":%1,\"y\":%2,\"w\":%3,\"h\":%4}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString formatJsonSize(const QSize& size)
{
    return QStringLiteral("{\"w\":%1,\"h\":%2}").arg(size.width()).arg(size.height());
}
