/*
 * Answers the system questions for Linux: a fixed name, no mail addresses, and a version text
 * built from what QSysInfo reports.
 */
#include "SystemInquiryLinux.h"

#include <QSysInfo>

QStringList SystemInquiryLinux::userEmailAddresses() const
{
    return QStringList();
}

QString SystemInquiryLinux::osName() const
{
    return QStringLiteral("Linux");
}

QString SystemInquiryLinux::osVersion() const
{
    return versionText(QSysInfo::productVersion(), QSysInfo::kernelVersion(),
                       QSysInfo::currentCpuArchitecture());
}

QString SystemInquiryLinux::versionText(const QString& productVersion,
                                        const QString& kernelVersion,
                                        const QString& cpuArchitecture)
{
    // QSysInfo says "unknown" when it finds no version. So "unknown", "6.1.0" and "i386" give
    // "6.1.0 (32)", while "12" and "x86_64" give "12 (64)".
    const bool known = !productVersion.isEmpty() && productVersion != QLatin1String("unknown");
    const QString version = known ? productVersion : kernelVersion;
    // The system's word size, not the program's: x86_64, arm64, ppc64, riscv64, ...
    const int wordSize = cpuArchitecture.contains(QLatin1String("64")) ? 64 : 32;
    return QStringLiteral("%1 (%2)").arg(version).arg(wordSize);
}
