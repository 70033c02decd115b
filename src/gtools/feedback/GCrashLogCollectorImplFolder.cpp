/*
 * Turns the crash files of one folder into texts: modification times decide which files are new,
 * and a missing folder or an unreadable file just yields fewer texts.
 */
#include "GCrashLogCollectorImplFolder.h"

#include "GCrashHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

GCrashLogCollectorImplFolder::GCrashLogCollectorImplFolder(const QString& folder)
    : folder(folder)
{
}

QStringList GCrashLogCollectorImplFolder::crashLogsSince(const QDateTime& since)
{
    QFileInfoList newLogs;
    const QFileInfoList files =
        QDir(folder).entryInfoList({GCrashHandler::fileNamePattern()}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        if (file.lastModified() > since)
            newLogs.append(file);
    }
    // Sorted newest first: keep the newest, then report them in the order they happened.
    newLogs = newLogs.mid(0, maxLogs);
    QStringList texts;
    for (auto it = newLogs.crbegin(); it != newLogs.crend(); ++it) {
        QFile file(it->filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.read(maxLogBytes));
        // Bytes left after the first 256 KiB mean the log was cut, so the mark tells the reader
        // that its end is missing.
        if (!file.atEnd())
            text += QStringLiteral("\n[...]\n");
        texts.append(text);
    }
    return texts;
}
