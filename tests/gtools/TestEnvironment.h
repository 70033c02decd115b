#pragma once

// Gives a test its own home, preference store and download folder, names the
// application, and keeps every request on this machine (no proxy).
#include <QCoreApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QStandardPaths>

inline void useIsolatedEnvironment(const QString& folder)
{
    qputenv("HOME", folder.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("config")).toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("AtlasmithTests"));
    QCoreApplication::setApplicationName(QStringLiteral("Atlasmith"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0.3"));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

inline QString downloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
