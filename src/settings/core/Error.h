#pragma once

#include <QException>
#include <QMetaType>
#include <QString>

// The one exception type of the program: thrown by value, caught by reference. It is a
// QException so that it crosses from the thread pool to the waiting thread intact.
class Error : public QException
{
public:
    Error();
    Error(int code, const QString& message);

    void raise() const override { throw *this; }
    Error* clone() const override { return new Error(*this); }

    QString message;
    int code;
};

Q_DECLARE_METATYPE(Error)
