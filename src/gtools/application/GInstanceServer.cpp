#include "GInstanceServer.h"
#include "GInstanceChannel.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const int HeaderSize = 4;
const int ProbeTimeout = 500; // ms
}

GInstanceServer::GInstanceServer(const QString& name, Handler handler, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &GInstanceServer::acceptConnections);
}

bool GInstanceServer::listen()
{
    if (m_server->isListening())
        return true;
    // With access options the server moves its new socket over any file of that name, so
    // a live server must be recognised before: only a leftover socket may be replaced.
    if (isServerAlive(m_name))
        return false;
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

bool GInstanceServer::isListening() const
{
    return m_server->isListening();
}

bool GInstanceServer::isServerAlive(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(ProbeTimeout);
}

void GInstanceServer::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(HeaderSize + GInstanceChannel::MaxMessageSize);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessages(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void GInstanceServer::readMessages(QLocalSocket* socket)
{
    QString message;
    bool malformed = false;
    while (takeMessage(socket, &message, &malformed)) {
        const bool accepted = m_handler(message);
        socket->write(accepted ? &GInstanceChannel::Accepted : &GInstanceChannel::Refused, 1);
    }
    if (malformed) {
        socket->write(&GInstanceChannel::Refused, 1);
        socket->disconnectFromServer();
    }
}

// Takes one complete message off the socket; false when none is complete yet or the
// message is malformed (then *malformed is set).
bool GInstanceServer::takeMessage(QLocalSocket* socket, QString* message, bool* malformed)
{
    if (socket->bytesAvailable() < HeaderSize)
        return false;
    quint32 size = 0;
    QDataStream(socket->peek(HeaderSize)) >> size;
    if (size == 0 || size > quint32(GInstanceChannel::MaxMessageSize)) {
        *malformed = true;
        return false;
    }
    if (socket->bytesAvailable() < HeaderSize + qint64(size))
        return false;
    socket->skip(HeaderSize);
    const QByteArray text = socket->read(size);
    *message = QString::fromUtf8(text);
    if (message->toUtf8() != text || message->contains(QChar(0))) {
        *malformed = true;
        return false;
    }
    return true;
}
