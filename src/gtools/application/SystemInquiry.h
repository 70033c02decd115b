#pragma once

#include <QStringList>

// What the program tells others about the system it runs on (update requests, feedback).
class SystemInquiry
{
public:
    virtual ~SystemInquiry();

    virtual QStringList userEmailAddresses() const = 0;
    virtual QString osName() const = 0;
    virtual QString osVersion() const = 0;

    // The process-wide instance, created on first use.
    static SystemInquiry* instance();
};
