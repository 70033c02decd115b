#pragma once

#include <QMetaType>
#include <QString>

// The one exception type of the program: thrown by value, caught by reference.
class Error
{
public:
    Error();
    Error(int code, const QString& message);

    QString message;
    int code;
};

Q_DECLARE_METATYPE(Error)
