/*
 * Builds the server name and the messages that both sides of the instance channel share.
 */
#include "GInstanceChannel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GInstanceChannel::serverName()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Cuts at the first dot, so an executable "editor.bin" gives "editor.instance".
    const QString baseName = program.section(QLatin1Char('.'), 0, 0);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(baseName + QStringLiteral(".instance"));
}

QByteArray GInstanceChannel::encode(const QString& message)
{
    const QByteArray text = message.toUtf8();
    QByteArray frame;
    QDataStream stream(&frame, QIODevice::WriteOnly);
    // Counts UTF-8 bytes, not characters: a lone "é" is announced as 2. QDataStream writes
    // big-endian by default.
    stream << quint32(text.size());
    frame.append(text);
    return frame;
}

QString GInstanceChannel::openCommand(const QString& absoluteFileName)
{
    return QStringLiteral("[open(\"%1\")]").arg(absoluteFileName);
}
