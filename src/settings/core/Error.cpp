/*
 * Sets an error's public text and number, 52 and "Unknown" by default.
 */
#include "Error.h"

Error::Error()
    : message(QStringLiteral("Unknown"))
    , code(52)
{
}

Error::Error(int code, const QString& message)
    : message(message)
    , code(code)
{
}
