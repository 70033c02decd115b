/*
 * Connects to the running program and sends the files one by one over a single connection, waiting
 * for the answer to each before sending the next. The calls block, and the timeout applies to each
 * wait, not to the whole hand-over.
 */
#include "GInstanceClient.h"
#include "GInstanceChannel.h"

#include <QFileInfo>
#include <QLocalSocket>

namespace {

bool sendOne(QLocalSocket& socket, const QString& fileName, int timeoutMs)
{
    // Made absolute here because the receiver refuses relative paths and may run in another
    // folder.
    const QString command = GInstanceChannel::openCommand(QFileInfo(fileName).absoluteFilePath());
    socket.write(GInstanceChannel::encode(command));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == GInstanceChannel::Accepted;
}

} // namespace

GInstanceClient::Result GInstanceClient::handOver(const QString& serverName,
                                                  const QStringList& files, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return Result::NoRunningInstance;

    // Starts as true, so an empty list counts as Delivered once connected.
    bool allAccepted = true;
    for (const QString& fileName : files) {
        if (!sendOne(socket, fileName, timeoutMs)) {
            allAccepted = false;
            // A refused file does not stop the rest; only a lost connection does.
            if (socket.state() != QLocalSocket::ConnectedState)
                break;
        }
    }
    socket.disconnectFromServer();
    return allAccepted ? Result::Delivered : Result::Refused;
}
