#pragma once

#include "SystemInquiry.h"

// Linux: the distribution's version and the system's word size, e.g. "12 (64)".
class SystemInquiryLinux : public SystemInquiry
{
public:
    QStringList userEmailAddresses() const override;
    QString osName() const override;
    QString osVersion() const override;

    // "%1 (%2)" from a distribution version (the kernel's when the distribution gives
    // none) and a CPU architecture name as QSysInfo reports them.
    static QString versionText(const QString& productVersion, const QString& kernelVersion,
                               const QString& cpuArchitecture);
};
