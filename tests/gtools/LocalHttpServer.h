/*
 * Listens on a loopback port, gathers the bytes of each connection until a whole request is there,
 * then records it and writes the answer registered for its path. Socket signals drive all of this,
 * so the event loop must run while a client waits. Register answers before the request arrives; a
 * path without one gets a 404.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: answers each path with a canned
// answer, records every request and closes each connection after answering. It lives
// only as long as the test that made it.
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct CannedAnswer
{
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Announce this many bytes but send only the body and keep the connection open.
    qint64 stallAtLength = -1;
    // Send no Content-Length: the body ends when the connection closes.
    bool unknownLength = false;

    static CannedAnswer ok(const QByteArray& body, const QByteArray& type = "text/plain")
    {
        CannedAnswer answer;
        answer.body = body;
        answer.headers.append({"Content-Type", type});
        return answer;
    }
    // The trailing underscore keeps the name apart from the status field, since a class cannot
    // have both under one name.
    static CannedAnswer status_(int status, const QByteArray& reason, const QByteArray& body = {})
    {
        CannedAnswer answer;
        answer.status = status;
        answer.reason = reason;
        answer.body = body;
        return answer;
    }
    static CannedAnswer redirect(const QByteArray& location, int status = 302)
    {
        CannedAnswer answer = status_(status, "Found");
        answer.headers.append({"Location", location});
        return answer;
    }
};

class LocalHttpServer
{
public:
    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port, which port() reports afterwards. A failed
        // listen shows only through isListening().
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] { accept(); });
    }

    bool isListening() const { return server.isListening(); }
    quint16 port() const { return server.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QUrl url(const QString& path) const { return QUrl(baseUrl() + path); }

    // The path is matched without its query, so "/a" also answers "/a?x=1". Registering a path
    // again replaces its earlier answer.
    void answer(const QByteArray& path, const CannedAnswer& answer) { answers.insert(path, answer); }

    QList<RecordedRequest> requests;

private:
    void accept()
    {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket)
    {
        // A request may arrive in several pieces, so bytes are kept per socket until it is
        // complete.
        QByteArray& buffer = buffers[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        RecordedRequest request;
        // Splitting at the line feed leaves a carriage return on the lines, which trimmed()
        // removes below.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const int queryStart = target.indexOf('?');
        request.path = queryStart < 0 ? target : target.left(queryStart);
        request.query = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                       lines.at(i).mid(colon + 1).trimmed());
        }
        // A missing or non-numeric length counts as 0, meaning no body.
        const int length = request.headers.value("content-length", "0").toInt();
        // The 4 is the blank line's size: with headerEnd 40 and length 5, 49 bytes are needed.
        // Until then the buffer stays and is parsed again on the next read.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        // Copy the body before the removal, which invalidates the buffer reference.
        request.body = buffer.mid(headerEnd + 4, length);
        buffers.remove(socket);
        requests.append(request);
        respond(socket, answers.value(request.path, CannedAnswer::status_(404, "Not Found", "no such page")));
    }

    static void respond(QTcpSocket* socket, const CannedAnswer& answer)
    {
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason
                              + "\r\nConnection: close\r\n";
        for (const auto& header : answer.headers)
            response += header.first + ": " + header.second + "\r\n";
        if (!answer.unknownLength) {
            // With stallAtLength 10 and a 3-byte body, the client is promised 10 bytes and keeps
            // waiting for 7.
            const qint64 length = answer.stallAtLength >= 0 ? answer.stallAtLength : answer.body.size();
            response += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        response += "\r\n" + answer.body;
        socket->write(response);
        // Pending bytes are still written before the socket closes. For an unknown length, this
        // close marks the end of the body.
        if (answer.stallAtLength < 0)
            socket->disconnectFromHost();
    }

    QTcpServer server;
    QHash<QByteArray, CannedAnswer> answers;
    QHash<QTcpSocket*, QByteArray> buffers;
};
