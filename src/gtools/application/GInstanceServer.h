#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The running program's end of the single-instance channel (see GInstanceChannel).
// Every well-formed message goes to the handler, whose answer is sent back; an
// oversized, empty or malformed message is refused and the connection dropped.
class GInstanceServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool(const QString& message)>;

    GInstanceServer(const QString& name, Handler handler, QObject* parent = nullptr);

    // Starts listening with user-only access. A socket left behind by a program that
    // ended is replaced; false when another live program already listens.
    bool listen();
    bool isListening() const;
    QString name() const { return m_name; }

private:
    void acceptConnections();
    void readMessages(QLocalSocket* socket);
    bool takeMessage(QLocalSocket* socket, QString* message, bool* malformed);
    static bool isServerAlive(const QString& name);

    QString m_name;
    Handler m_handler;
    QLocalServer* m_server;
};
